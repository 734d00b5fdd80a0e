/*
 * Takes a file lock in three stages: open or create the file, check what was opened, then try for
 * the lock until the deadline. A FileLock owns the descriptor from the opening on, so every early
 * return closes it. Callers must test Held() as well as the error, because running out of time is
 * not an error.
 */
#include "utils/fileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

#include "exception/osError.h"

namespace kelvane::utils {
namespace {

constexpr std::chrono::milliseconds kRetry{10};

Error refused(const std::string& path, const std::string& why) {
  return errors::New("lock file " + path + " " + why + ": refused");
}

}  // namespace

Result<FileLock> FileLock::Exclusive(const std::string& path, std::chrono::milliseconds wait) {
  // Non-blocking, so that a FIFO put there cannot hold the open up.
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ELOOP) return Fail(refused(path, "is a symbolic link"));
  if (fd < 0) return Fail(errors::OSError("open", path, errno));
  FileLock lock(fd);
  struct stat st {};
  // Checks the open descriptor and not the path, so replacing the file under that name cannot
  // change what was checked.
  if (::fstat(fd, &st) != 0) return Fail(errors::OSError("stat", path, errno));
  if (!S_ISREG(st.st_mode)) return Fail(refused(path, "is not a regular file"));
  if (st.st_uid != ::geteuid()) {
    return Fail(refused(path, "belongs to user " + std::to_string(st.st_uid) + ", not to user " +
                                  std::to_string(::geteuid())));
  }
  // Lock files of earlier versions were readable by everyone.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0) {
    return Fail(errors::OSError("chmod", path, errno));
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return Fail(errors::OSError("lock", path, errno));
    // Tested after a try, so a wait of zero still tries once; 25 ms gives tries at about 0, 10, 20
    // and 30 ms. An empty FileLock is returned because lock already has a descriptor and would
    // report Held().
    if (std::chrono::steady_clock::now() >= deadline) return FileLock{};
    std::this_thread::sleep_for(kRetry);
  }
  return lock;
}

// The source is left with -1, so its destructor does not close the descriptor passed on.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // Gives up the lock held so far before taking over the other.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

// Closing the last descriptor of the open file releases the lock.
FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace kelvane::utils
