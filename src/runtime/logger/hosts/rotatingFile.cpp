// For hosts other than the plug-in, which does not select it: a log file that rotates by size
// (rotatingFile.h).
#include "runtime/logger/hosts/rotatingFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "exception/osError.h"

namespace kelvane::logger {
namespace fs = std::filesystem;

namespace {

// Appends log lines to a file that several processes may share, and rotates it by size. Write
// takes the object's mutex, then a lock on the directory, and lets openCurrent settle which file
// the line belongs in. When the line would exceed the limit, rotate renames the file to a stamped
// backup, opens a fresh one and prunes or compresses old backups, all under the same two locks.
// The backup names are the only record of age and order: what backupName writes,
// removeAndCompressBackups must be able to parse.
constexpr size_t kStampLen = 23;  // YYYY-MM-DDThh-mm-ss.mmm

// Reads errno, so it must be called before anything else that could change it.
kelvane::Error sysError(std::string_view op, const std::string& path) {
  return errors::OSError(op, path, errno);
}

int64_t unixMillis(const json::Time& t) { return t.unixSeconds * 1000 + t.nanos / 1000000; }

std::string stamp(const json::Time& t) {
  time_t secs = static_cast<time_t>(t.unixSeconds);
  struct tm tm {};
  gmtime_r(&secs, &tm);
  // Room for seven ints of 11 characters, six separators and the terminator: 84 bytes at most.
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d-%02d-%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, t.nanos / 1000000);
  return buf;
}

// Milliseconds since the epoch of a rotation stamp; false when the text is none.
bool parseStamp(std::string_view s, int64_t& ms) {
  if (s.size() != kStampLen) return false;
  static constexpr std::string_view shape = "dddd-dd-ddTdd-dd-dd.ddd";
  for (size_t i = 0; i < kStampLen; ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (shape[i] == 'd' ? !digit : s[i] != shape[i]) return false;
  }
  auto num = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (s[i] - '0');
    return v;
  };
  // Only the shape has been checked; timegm carries fields that are out of range over, so month 13
  // reads as January of the next year.
  struct tm tm {};
  tm.tm_year = num(0, 4) - 1900;
  tm.tm_mon = num(5, 2) - 1;
  tm.tm_mday = num(8, 2);
  tm.tm_hour = num(11, 2);
  tm.tm_min = num(14, 2);
  tm.tm_sec = num(17, 2);
  ms = static_cast<int64_t>(timegm(&tm)) * 1000 + num(20, 3);
  return true;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

RotatingFile::RotatingFile(Settings s) : s_(std::move(s)) {
  // For "/var/log/app.log" this gives the directory "/var/log", the stem "app" and the extension
  // ".log". A bare file name has no parent, hence the "." below.
  fs::path p(s_.path);
  dir_ = p.parent_path().string();
  if (dir_.empty()) dir_ = ".";
  stem_ = p.stem().string();
  ext_ = p.extension().string();
}

RotatingFile::~RotatingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (dirFd_ >= 0) ::close(dirFd_);
}

json::Time RotatingFile::now() const { return s_.clock ? s_.clock() : json::Time::NowUTC(); }

kelvane::Error RotatingFile::Write(std::string_view data) {
  // The mutex is needed besides the directory lock: flock belongs to the open descriptor, which
  // all threads using this object share, so it would not keep them apart.
  std::lock_guard lock(mu_);
  const directoryLock held(lockDirectory());
  kelvane::Error err = openCurrent(data.size());
  return err ? err : WriteAll(fd_, data);
}

// Both descriptors end up as -1, so a later Write simply opens the directory and the file again.
kelvane::Error RotatingFile::Close() {
  std::lock_guard lock(mu_);
  if (dirFd_ >= 0) ::close(dirFd_);
  dirFd_ = -1;
  if (fd_ < 0) return nullptr;
  int rc = ::close(fd_);
  fd_ = -1;
  return rc == 0 ? nullptr : sysError("close", s_.path);
}

// The directory is locked rather than the log file because rotation replaces the file, while the
// directory stays the same for all processes. If it cannot be opened, -1 is returned and the next
// Write tries again.
int RotatingFile::lockDirectory() {
  if (dirFd_ < 0) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    dirFd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  return dirFd_;
}

RotatingFile::directoryLock::directoryLock(int fd) : fd_(fd) {
  // Without the lock the line still goes out, only unguarded against other processes.
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) fd_ = -1;
}

RotatingFile::directoryLock::~directoryLock() {
  if (fd_ >= 0) ::flock(fd_, LOCK_UN);
}

kelvane::Error RotatingFile::openCurrent(size_t incoming) {
  struct stat named {};
  const int statErr = ::stat(s_.path.c_str(), &named) == 0 ? 0 : errno;
  if (statErr != 0 && statErr != ENOENT) {
    // The path cannot be looked at just now: the file held, if any, takes the line.
    return fd_ >= 0 ? nullptr : errors::OSError("stat", s_.path, statErr);
  }
  // Device and inode tell whether the path still names the file held open; the name alone stays
  // the same after another process has rotated.
  const bool open = fd_ >= 0 && statErr == 0 && named.st_dev == dev_ && named.st_ino == ino_;
  if (!open && fd_ >= 0) {
    // Another process has rotated the file away (or it was removed): carry on in the named one.
    ::close(fd_);
    fd_ = -1;
  }
  if (statErr == ENOENT) return openNew();
  // With a limit of 100, a file of 90 bytes takes 10 more but rotates for 11. An empty file is not
  // rotated, so a line longer than the limit still goes out whole. The size comes from the path,
  // so it counts what other processes wrote.
  if (named.st_size > 0 && named.st_size + static_cast<int64_t>(incoming) > s_.maxBytes) {
    return rotate();
  }
  if (open) return nullptr;
  fd_ = ::open(s_.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd_ < 0) return openNew();
  noteOpened();
  return nullptr;
}

kelvane::Error RotatingFile::openNew() {
  // O_APPEND puts each write at the current end of the file, wherever other processes have moved
  // it.
  fd_ = ::open(s_.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return sysError("open", s_.path);
  noteOpened();
  return nullptr;
}

void RotatingFile::noteOpened() {
  struct stat st {};
  ::fstat(fd_, &st);
  dev_ = st.st_dev;
  ino_ = st.st_ino;
}

std::string RotatingFile::backupName(const json::Time& t) const {
  const std::string base = dir_ + "/" + stem_ + "-" + stamp(t);
  std::string name = base + ext_;
  // Two rotations within one millisecond must not overwrite each other's backup.
  for (int n = 1; fs::exists(name) || fs::exists(name + ".gz"); ++n) {
    // The number goes before the extension, where the backup scan looks for it:
    // "app-<stamp>-1.log".
    name = base + "-" + std::to_string(n) + ext_;
  }
  return name;
}

kelvane::Error RotatingFile::rotate() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // One reading of the clock serves both the backup's name and the age limit.
  const json::Time t = now();
  const std::string backup = backupName(t);
  // ENOENT means the file is already gone, so there is nothing to keep and a new one is opened.
  // After any other failure fd_ stays -1 and the next Write starts over from the path.
  if (::rename(s_.path.c_str(), backup.c_str()) != 0 && errno != ENOENT) {
    return sysError("rename", s_.path);
  }
  kelvane::Error err = openNew();
  removeAndCompressBackups(t);
  return err;
}

void RotatingFile::removeAndCompressBackups(const json::Time& t) {
  // A backup may exist plain, compressed, or both when a compression was cut short.
  struct backup {
    int64_t ms = 0;
    int seq = 0;
    std::string plain, gz;
  };
  // Keyed by the name without ".gz", so the plain and compressed forms of one backup share an
  // entry and count once against the limit.
  std::map<std::string, backup> byBase;
  const std::string prefix = stem_ + "-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir_, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    std::string_view rest = name;
    const bool gz = rest.ends_with(".gz");
    if (gz) rest.remove_suffix(3);
    if (!rest.starts_with(prefix) || !rest.ends_with(ext_)) continue;
    const std::string base(rest);
    rest.remove_prefix(prefix.size());
    rest.remove_suffix(ext_.size());
    int64_t ms = 0;
    int seq = 0;
    if (rest.size() > kStampLen && rest[kStampLen] == '-' &&
        allDigits(rest.substr(kStampLen + 1))) {
      seq = std::stoi(std::string(rest.substr(kStampLen + 1)));
      rest = rest.substr(0, kStampLen);
    }
    // Files that merely share the prefix and extension, such as "app-notes.log", have no stamp and
    // are left alone.
    if (!parseStamp(rest, ms)) continue;
    backup& b = byBase[base];
    b.ms = ms;
    b.seq = seq;
    (gz ? b.gz : b.plain) = entry.path().string();
  }

  std::vector<backup> newestFirst;
  for (auto& [_, b] : byBase) newestFirst.push_back(std::move(b));
  // The map's text order will not do, as it puts "-10" before "-2"; the sequence is compared as a
  // number.
  std::sort(newestFirst.begin(), newestFirst.end(), [](const backup& a, const backup& b) {
    return std::tie(a.ms, a.seq) > std::tie(b.ms, b.seq);
  });

  // The 64-bit start of the product matters: 30 days are 2,592,000,000 ms, more than a 32-bit int
  // holds.
  const int64_t cutoff = unixMillis(t) - int64_t{s_.maxAgeDays} * 24 * 3600 * 1000;
  for (size_t i = 0; i < newestFirst.size(); ++i) {
    const backup& b = newestFirst[i];
    // With maxBackups at 3, indexes 0 to 2 stay. Zero or less turns either limit off.
    const bool tooMany = s_.maxBackups > 0 && i >= static_cast<size_t>(s_.maxBackups);
    const bool tooOld = s_.maxAgeDays > 0 && b.ms < cutoff;
    if (tooMany || tooOld) {
      if (!b.plain.empty()) ::unlink(b.plain.c_str());
      if (!b.gz.empty()) ::unlink(b.gz.c_str());
      continue;
    }
    if (s_.compress && !b.plain.empty()) {
      // A null error means success. The plain file goes only then, so an interrupted compression
      // loses nothing and is redone at a later rotation, overwriting the partial ".gz".
      if (!GzipFile(b.plain, b.plain + ".gz")) ::unlink(b.plain.c_str());
    }
  }
}

kelvane::Error GzipFile(const std::string& src, const std::string& dst) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return sysError("open", src);
  struct stat st {};
  mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0644;
  int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (out < 0) {
    // The error is built before the close, which could change errno.
    auto err = sysError("open", dst);
    ::close(in);
    return err;
  }
  // On success the gzFile owns out, and gzclose closes it; only the failure branch closes it
  // directly.
  gzFile gz = gzdopen(out, "wb");
  if (gz == nullptr) {
    ::close(out);
    ::close(in);
    ::unlink(dst.c_str());
    return errors::New("gzip: cannot start compression of " + dst);
  }
  kelvane::Error err;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = sysError("read", src);
      break;
    }
    if (n == 0) break;
    if (gzwrite(gz, buf, static_cast<unsigned>(n)) != n) {
      err = errors::New("gzip: write failed for " + dst);
      break;
    }
  }
  // Needed after an error too, since it frees the stream and its descriptor. It also flushes the
  // last data, so its own failure counts, but an earlier error is kept.
  if (gzclose(gz) != Z_OK && !err) err = errors::New("gzip: close failed for " + dst);
  ::close(in);
  if (err) ::unlink(dst.c_str());
  return err;
}

}  // namespace kelvane::logger
