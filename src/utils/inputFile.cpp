/*
 * Opens regular files and reads them up to a byte limit. OpenFile passes the descriptor from
 * OpenRegularFile to a FileReader, which owns it until Close or destruction. The limit counts down
 * across reads, and a file that exceeds it fails with EFBIG instead of being cut short.
 */
#include "utils/inputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::utils {
namespace {

Error failure(std::string_view op, const std::string& path, int err) {
  return errors::New(std::string(op) + " " + path + ": " + errors::OSErrorTextLower(err));
}

}  // namespace

std::expected<int, int> OpenRegularFile(const std::string& path) {
  int fd;
  // O_NONBLOCK keeps a FIFO without a writer from blocking the open before its type can be
  // checked.
  while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) < 0) {
    if (errno != EINTR) return std::unexpected(errno);
  }
  struct stat st {};
  // The error is saved here because the close below may overwrite errno.
  int err = ::fstat(fd, &st) != 0  ? errno
            : S_ISDIR(st.st_mode)  ? EISDIR
            : !S_ISREG(st.st_mode) ? EINVAL
                                   : 0;
  if (err == 0) return fd;
  ::close(fd);
  return std::unexpected(err);
}

FileReader::~FileReader() {
  if (fd_ >= 0) ::close(fd_);
}

Result<size_t> FileReader::Read(char* buf, size_t n) {
  if (fd_ < 0) return Fail(errors::New("read " + path_ + ": file already closed"));
  // One byte past the bound tells a file that ends there from one that goes on.
  auto got = ReadSome(fd_, buf, left_ < n ? left_ + 1 : n);
  if (!got) return Fail(failure("read", path_, got.error()));
  // With 10 bytes left and n at 4096, 11 are requested: up to 10 pass, while an eleventh proves
  // the file too long.
  if (*got > left_) return Fail(failure("read", path_, EFBIG));
  left_ -= *got;
  return *got;
}

Error FileReader::Close() {
  if (fd_ < 0) return errors::New("close " + path_ + ": file already closed");
  int rc = ::close(fd_);
  // Cleared before the outcome is examined, so the destructor does not close the number again even
  // after a failure.
  fd_ = -1;
  // After EINTR the descriptor is gone on Linux; retrying could close someone else's.
  if (rc != 0 && errno != EINTR) return failure("close", path_, errno);
  return nullptr;
}

Result<std::unique_ptr<ReadCloser>> OpenFile(const std::string& path, size_t maxBytes) {
  auto fd = OpenRegularFile(path);
  if (!fd) return Fail(failure("open", path, fd.error()));
  return std::make_unique<FileReader>(*fd, path, maxBytes);
}

}  // namespace kelvane::utils
