#include "config/configFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "exception/exception.h"
#include "exception/osError.h"
#include "json/decode.h"
#include "json/deserializerJSON.h"
#include "json/errorCodes.h"
#include "json/serializerJSON.h"
#include "utils/fdIO.h"

namespace kelvane::config {
namespace {

// How long a merge waits for the one before it.
constexpr std::chrono::seconds kMergeWait{10};

Error writeAll(int fd, std::string_view data, const std::string& path) {
  int err = utils::WriteAll(fd, data);
  return err == 0 ? nullptr : errors::OSError("write", path, err);
}

Error createError(std::string_view op, const std::string& path, int err) {
  return exception::New(json::ErrJSONFileCreateError, errors::OSError(op, path, err));
}

// "<file>.tmp-" and what mkstemp puts after it, or a process id as earlier versions did.
bool isTemporaryOf(const std::string& name, const std::string& file) {
  const std::string prefix = file + ".tmp-";
  return name.size() > prefix.size() && name.starts_with(prefix) &&
         std::all_of(name.begin() + prefix.size(), name.end(),
                     [](unsigned char c) { return std::isalnum(c); });
}

// Temporary files of merges killed part-way. Only a merge holding the lock makes one, so while
// the lock is ours every one there is stale.
void removeStaleTemporaries(const std::filesystem::path& target) {
  std::error_code ec;
  const std::string file = target.filename().string();
  for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    if (isTemporaryOf(it->path().filename().string(), file)) ::unlink(it->path().c_str());
  }
}

// The rename lives in the directory: until the directory reaches the disk, a power loss can
// bring back the old file after the merge was acknowledged.
Error syncDirectoryOf(const std::string& file) {
  const std::string dir = std::filesystem::path(file).parent_path().string();
  const std::string name = dir.empty() ? "." : dir;
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errors::OSError("open", name, errno);
  Error failure = ::fsync(fd) == 0 ? nullptr : errors::OSError("sync", name, errno);
  ::close(fd);
  return failure;
}

}  // namespace

Result<config::PerfPluginConfig> ConfigFile::GetPerfPluginConf() {
  config::PerfPluginConfig cfg;
  if (Error err = json::ReadFile(&cfg, path())) return Fail(err);
  return cfg;
}

Result<ConfigMap> ConfigFile::GetPerfPluginConfMap() {
  ConfigMap content;
  // A merge writes it indented: a compact file whose indented form is past the bound could
  // only be refused after it has cost many times its size in memory.
  if (Error err = json::ReadFile(&content, path(), json::kMaxFileBytes)) return Fail(err);
  return content;
}

Error ConfigFile::SetPerfPluginMap(const ConfigMap& content) {
  std::string target = loadedFile();
  // Only a file that could be rewritten in place may be replaced, and never a link put where
  // the file loaded at start-up was.
  int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) return createError("open", target, errno);
  struct stat old {};
  const bool hadFile = fd >= 0;
  if (hadFile) {
    int code = ::fstat(fd, &old) != 0 ? errno : S_ISREG(old.st_mode) ? 0 : EINVAL;
    ::close(fd);
    if (code != 0) return createError("open", target, code);
  } else {
    // Gone since it was read: the merge is not lost, the file is made again as a new one.
    mode_t mask = ::umask(0);
    ::umask(mask);
    old.st_mode = 0666 & ~mask;
  }

  // Never more than a run reads: a merge acknowledged is a file the next run loads.
  auto bytes = json::IndentedText(content, json::kMaxFileBytes);
  if (!bytes) return bytes.error();

  removeStaleTemporaries(target);
  std::string temp = target + ".tmp-XXXXXX";
  fd = ::mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return createError("open", temp, errno);
  Error failure = writeAll(fd, *bytes, temp);
  // A root merge must not hand the file to root. A user who may not give files away keeps it
  // as any rewrite of theirs would.
  if (!failure && hadFile && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
    failure = errors::OSError("chown", temp, errno);
  }
  // Set explicitly: the umask has taken bits from the mode the file was made with.
  if (!failure && ::fchmod(fd, old.st_mode & 07777) != 0) {
    failure = errors::OSError("chmod", temp, errno);
  }
  if (!failure && ::fsync(fd) != 0) failure = errors::OSError("sync", temp, errno);
  ::close(fd);
  if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) {
    failure = createError("rename", target, errno);
  }
  if (failure) {
    ::unlink(temp.c_str());
    return failure;
  }
  return syncDirectoryOf(target);
}

// The lock lies beside the file loaded at start-up, so that every path to one file shares it.
// Once it is ours, the path must still lead to that file: a link put in its place or pointed
// elsewhere since would have the merge change a file nobody configured.
Result<utils::FileLock> ConfigFile::LockPerfPluginConf() {
  std::string loaded = names_.GetConfigTarget();
  utils::FileLock lock;
  // None beside a missing file, and no lock file made for it: the read that follows fails
  // with what is missing.
  if (startup::ResolvedPath(path()).empty()) return lock;
  if (!loaded.empty()) {
    auto taken = utils::FileLock::Exclusive(loaded + ".lock", kMergeWait);
    if (!taken) return taken;
    if (!taken->Held()) {
      return Fail(errors::New("configuration is being changed by another process: " + loaded +
                              ".lock held for more than " + std::to_string(kMergeWait.count()) +
                              " s"));
    }
    lock = std::move(*taken);
  }
  std::string now = startup::ResolvedPath(path());
  if (!now.empty() && now != loaded) {
    return Fail(errors::New("configuration file " + path() + " leads to " + now +
                            " now, not the file loaded at start-up"));
  }
  return lock;
}

std::string ConfigFile::path() const {
  std::string p = names_.GetConfigPath();
  return p.empty() ? kDefaultConfigPath : p;
}

std::string ConfigFile::loadedFile() const {
  std::string loaded = names_.GetConfigTarget();
  return loaded.empty() ? path() : loaded;
}

}  // namespace kelvane::config
