#include "utils/inputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::utils {
namespace {

Error failure(std::string_view op, const std::string& path, int err) {
  return errors::OSErrorLower(op, path, err);
}

// The descriptor and what fstat said of it, or the errno as OpenRegularFile reports it.
std::expected<int, int> openRegularAt(int dirFd, const char* name, int flags, struct stat& st) {
  int fd;
  while ((fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags)) < 0) {
    if (errno != EINTR) return std::unexpected(errno);
  }
  int err = ::fstat(fd, &st) != 0  ? errno
            : S_ISDIR(st.st_mode)  ? EISDIR
            : !S_ISREG(st.st_mode) ? EINVAL
                                   : 0;
  if (err == 0) return fd;
  ::close(fd);
  return std::unexpected(err);
}

// Why another user could have chosen the content, or nothing.
std::optional<std::string> untrusted(const struct stat& st) {
  if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
    return "owned by user " + std::to_string(st.st_uid) + ", neither root nor this process's user";
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return "writable by group or others";
  return std::nullopt;
}

}  // namespace

std::expected<int, int> OpenRegularFile(const std::string& path) {
  struct stat st {};
  return openRegularAt(AT_FDCWD, path.c_str(), 0, st);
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

Result<std::unique_ptr<ReadCloser>> OpenTrustedFile(const std::string& path, size_t maxBytes) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The file is opened in the directory that was checked, so neither can be swapped between
  // the check and the reading.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return Fail(failure("open", path, errno));
  struct stat st {};
  std::optional<std::string> why;
  if (::fstat(dirFd, &st) != 0) {
    why = errors::OSErrorTextLower(errno);
  } else if (auto dirWhy = untrusted(st)) {
    why = "its directory " + dir + " is " + *dirWhy;
  }
  std::expected<int, int> fd = std::unexpected(0);
  if (!why) fd = openRegularAt(dirFd, name.c_str(), O_NOFOLLOW, st);
  ::close(dirFd);
  if (why) return Fail(errors::New("open " + path + ": " + *why));
  if (!fd) {
    if (fd.error() == ELOOP) return Fail(errors::New("open " + path + ": a symbolic link"));
    return Fail(failure("open", path, fd.error()));
  }
  if (auto fileWhy = untrusted(st)) {
    ::close(*fd);
    return Fail(errors::New("open " + path + ": " + *fileWhy));
  }
  return std::make_unique<FileReader>(*fd, path, maxBytes);
}

}  // namespace kelvane::utils
