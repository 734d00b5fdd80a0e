/*
 * Reads a file through a POSIX descriptor that the returned stream owns from a successful open
 * until Close or destruction. The value -1 in fd_ marks a closed stream, after which Read and
 * Close return errors instead of touching a descriptor.
 */
#include "env/fileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "exception/osError.h"

namespace kelvane::env {
namespace {

class fileReader final : public utils::ReadCloser {
 public:
  fileReader(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // A caller that faults before closing still gives the descriptor back.
  ~fileReader() override {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would hold the same descriptor and close it a second time.
  fileReader(const fileReader&) = delete;
  fileReader& operator=(const fileReader&) = delete;

  Result<size_t> Read(char* buf, size_t n) override {
    if (fd_ < 0) return Fail(errors::New("read " + path_ + ": file already closed"));
    for (;;) {
      ssize_t got = ::read(fd_, buf, n);
      // Zero is a success too and marks the end of the file; a count below n is also possible.
      if (got >= 0) return static_cast<size_t>(got);
      // A signal that interrupts the call before any data arrives only repeats the read.
      if (errno != EINTR)
        return Fail(errors::New("read " + path_ + ": " + errors::OSErrorTextLower(errno)));
    }
  }

  Error Close() override {
    if (fd_ < 0) return errors::New("close " + path_ + ": file already closed");
    int rc = ::close(fd_);
    // Cleared whatever close returned, so the destructor cannot close a number that may since have
    // been reused.
    fd_ = -1;
    // After EINTR the descriptor is gone on Linux; retrying could close someone else's.
    if (rc != 0 && errno != EINTR)
      return errors::New("close " + path_ + ": " + errors::OSErrorTextLower(errno));
    return nullptr;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<utils::ReadCloser>> openFile(const std::string& path) {
  for (;;) {
    // O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) return std::make_unique<fileReader>(fd, path);
    if (errno != EINTR)
      return Fail(errors::New("open " + path + ": " + errors::OSErrorTextLower(errno)));
  }
}

}  // namespace kelvane::env
