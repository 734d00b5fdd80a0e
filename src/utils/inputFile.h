#pragma once
// Files from outside the plug-in (its configuration, the drive list, files beside the
// executable, the host's /proc and /sys) are opened without waiting and only when they are
// regular files: a FIFO may never get a writer, and a device such as /dev/zero never ends. Each
// reader states how much it reads at most; /proc and /sys files show a size of 0, so the bound
// counts what is read.
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "utils/stream.h"

namespace kelvane::utils {

// The descriptor, or the errno of the failure: the open's own, EISDIR for a directory, EINVAL
// for anything else that is not a regular file.
std::expected<int, int> OpenRegularFile(const std::string& path);

// Reads the descriptor it owns; reading fails with "file too large" once the file has given
// more than maxBytes. Errors read "<op> <path>: <the system's reason, lower case>".
class FileReader final : public ReadCloser {
 public:
  FileReader(int fd, std::string path, size_t maxBytes)
      : fd_(fd), path_(std::move(path)), left_(maxBytes) {}
  // A caller that faults before closing still gives the descriptor back.
  ~FileReader() override;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  Result<size_t> Read(char* buf, size_t n) override;
  Error Close() override;

 private:
  int fd_;
  std::string path_;
  size_t left_;
};

// OpenRegularFile and a FileReader on it; the error is "open <path>: <reason>".
Result<std::unique_ptr<ReadCloser>> OpenFile(const std::string& path, size_t maxBytes);

// OpenFile for a file whose content chooses what root runs: the file may be no symbolic link,
// and it and its directory must belong to root or this process's user and be writable by
// neither group nor others. Otherwise the error is "open <path>: <which and why>".
Result<std::unique_ptr<ReadCloser>> OpenTrustedFile(const std::string& path, size_t maxBytes);

}  // namespace kelvane::utils
