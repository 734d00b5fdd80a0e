#pragma once
// An exclusive advisory lock (flock) on a lock file of this user's own, held until the object
// goes.
#include <chrono>
#include <string>

#include "exception/error.h"

namespace kelvane::utils {

class FileLock {
 public:
  FileLock() = default;  // holds no lock
  // Creates the lock file when it is missing and waits at most `wait` until the lock is ours;
  // when another holder keeps it longer, the lock given holds nothing. A lock file that is a
  // link, not a regular file, or another user's is refused: whoever can open it can take the
  // lock and keep it.
  static Result<FileLock> Exclusive(const std::string& path, std::chrono::milliseconds wait);

  bool Held() const { return fd_ >= 0; }

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kelvane::utils
