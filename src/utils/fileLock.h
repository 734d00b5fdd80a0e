#pragma once
// An exclusive advisory lock (flock) on a lock file, held until the object goes.
#include <string>

#include "exception/error.h"

namespace kelvane::utils {

class FileLock {
 public:
  FileLock() = default;  // holds no lock
  // Creates the lock file when it is missing and waits until the lock is ours.
  static Result<FileLock> Exclusive(const std::string& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace kelvane::utils
