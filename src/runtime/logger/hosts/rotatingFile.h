#pragma once
// For hosts other than the plug-in, which does not select it: a log file that rotates by size.
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "json/time.h"
#include "runtime/logger/writer.h"

namespace kelvane::logger {

// Appends to a log file. When a write would make the file larger than its limit, the file is
// renamed beside itself to "<stem>-<UTC YYYY-MM-DDThh-mm-ss.mmm><ext>" (with "-<n>" before the
// extension when that name is taken) and a new file is started; then backups beyond the count
// or older than the age limit are removed and the remaining ones gzip-compressed.
// The file is opened on the first write. A write is whole with respect to other writers of the
// same object and, through a lock on the directory, to other processes writing the same path:
// each write first follows the path to the file another may have started and checks that
// file's own size, so no line goes into a backup after its rotation. A single write larger than
// the limit goes alone into a fresh file rather than being refused.
class RotatingFile final : public WriteCloser {
 public:
  struct Settings {
    std::string path;
    int64_t maxBytes = 20 * 1024 * 1024;
    int maxBackups = 5;   // below 1 keeps every backup
    int maxAgeDays = 30;  // below 1 keeps backups of any age
    bool compress = true;
    Clock clock;  // time of rotation stamps and age checks; empty means the UTC clock
  };

  explicit RotatingFile(Settings s);
  ~RotatingFile() override;
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;

  kelvane::Error Write(std::string_view data) override;
  // Closes the file; a later write opens it again.
  kelvane::Error Close() override;
  const Settings& GetSettings() const { return s_; }

 private:
  // Holds the directory's lock while it lives; fd -1 holds nothing.
  class directoryLock {
   public:
    explicit directoryLock(int fd);
    ~directoryLock();
    directoryLock(const directoryLock&) = delete;
    directoryLock& operator=(const directoryLock&) = delete;

   private:
    int fd_;
  };

  int lockDirectory();
  kelvane::Error openCurrent(size_t incoming);
  kelvane::Error openNew();
  void noteOpened();
  kelvane::Error rotate();
  void removeAndCompressBackups(const json::Time& now);
  std::string backupName(const json::Time& now) const;
  json::Time now() const;

  Settings s_;
  std::string dir_, stem_, ext_;
  std::mutex mu_;
  int fd_ = -1;
  dev_t dev_ = 0;  // the file fd_ holds, to tell whether the path still names it
  ino_t ino_ = 0;
  int dirFd_ = -1;  // the directory, opened for its lock
};

// Compresses src into dst in gzip form; dst is removed again when that fails.
kelvane::Error GzipFile(const std::string& src, const std::string& dst);

}  // namespace kelvane::logger
