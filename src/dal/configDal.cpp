#include "dal/configDal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "exception/exception.h"
#include "exception/osError.h"
#include "json/decode.h"
#include "json/errorCodes.h"
#include "utils/fdIO.h"

namespace kelvane::dal {
namespace {

Error writeAll(int fd, std::string_view data, const std::string& path) {
  int err = utils::WriteAll(fd, data);
  return err == 0 ? nullptr : errors::OSError("write", path, err);
}

class configDalImpl final : public ConfigDal {
 public:
  explicit configDalImpl(ConfigDalDependencies& factory) : factory_(factory) {}

  Result<model::PerfPluginConfig> GetPerfPluginConf() override {
    model::PerfPluginConfig cfg;
    if (Error err = factory_.GetDeserializerJSON()->ReadFile(&cfg, path())) return Fail(err);
    return cfg;
  }

  Result<ConfigMap> GetPerfPluginConfMap() override {
    ConfigMap content;
    if (Error err = factory_.GetDeserializerJSON()->ReadFile(&content, path())) return Fail(err);
    return content;
  }

  // The merged file replaces the old one in a single rename, so that a failure part-way never
  // leaves a truncated configuration behind; the new file keeps the old one's permissions.
  Error SetPerfPluginMap(const ConfigMap& content) override {
    std::string target = resolvedPath();
    // Only a file that could be rewritten in place may be replaced.
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT) {
      return exception::New(json::ErrJSONFileCreateError, errors::OSError("open", target, errno));
    }
    struct stat old {};
    bool hadFile = fd >= 0 && ::fstat(fd, &old) == 0;
    if (fd >= 0) ::close(fd);

    auto bytes = factory_.GetSerializerJSON()->WriteByteStream(content);
    if (!bytes) return bytes.error();

    std::string temp = target + ".tmp-" + std::to_string(::getpid());
    mode_t mode = hadFile ? (old.st_mode & 07777) : 0666;
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
      return exception::New(json::ErrJSONFileCreateError, errors::OSError("open", temp, errno));
    if (hadFile) ::fchmod(fd, mode);
    Error failure = writeAll(fd, *bytes, temp);
    if (!failure && ::fsync(fd) != 0) failure = errors::OSError("sync", temp, errno);
    ::close(fd);
    if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) {
      failure =
          exception::New(json::ErrJSONFileCreateError, errors::OSError("rename", target, errno));
    }
    if (failure) ::unlink(temp.c_str());
    return failure;
  }

  Result<utils::FileLock> LockPerfPluginConf() override {
    std::string target = resolvedPath();
    std::error_code ec;
    // The read that follows fails anyway, and no lock file is left beside a missing file.
    if (!std::filesystem::exists(target, ec)) return utils::FileLock{};
    return utils::FileLock::Exclusive(target + ".lock");
  }

 private:
  std::string path() {
    std::string p = factory_.GetServiceInit().GetConfigPath();
    return p.empty() ? kDefaultConfigPath : p;
  }

  // A link is followed, so that the file it leads to is the one replaced, and locked.
  std::string resolvedPath() {
    std::string target = path();
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
      auto resolved = std::filesystem::canonical(target, ec);
      if (!ec) target = resolved.string();
    }
    return target;
  }

  ConfigDalDependencies& factory_;
};

}  // namespace

std::shared_ptr<ConfigDal> ConfigDalFactoryImpl::GetConfigDal(ConfigDalDependencies& deps) const {
  return std::make_shared<configDalImpl>(deps);
}

}  // namespace kelvane::dal
