/*
 * Serves the plug-in configuration and wraps file failures in service exceptions. The typed record
 * is read on first use, completed with defaults and then shared by the whole process, while the
 * generic map is read from the file on every call. A merge takes the lock, reads the map and
 * writes it back; the cached record stays as it was.
 */
#include "config/configService.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "config/errorCodes.h"
#include "exception/exception.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::config {
namespace {

// Held through the file read as well, so that concurrent first callers load it once.
std::mutex cacheMutex;
std::shared_ptr<const config::PerfPluginConfig> cache;

class fileConfigService final : public ConfigService {
 public:
  explicit fileConfigService(const startup::FileNames& names) : file_(names), log_(logger::Get()) {}

  Result<ConfigMap> GetPerfPluginConfMap() override {
    auto content = file_.GetPerfPluginConfMap();
    if (!content) return Fail(exception::New(ErrPluginService, content.error()));
    return content;
  }

  ConfigResult GetPerfPluginConfig() override {
    std::lock_guard lock(cacheMutex);
    // Later callers get no error, even when the cached record holds only defaults.
    if (cache) return {cache, nullptr};
    auto read = file_.GetPerfPluginConf();
    Error err;
    config::PerfPluginConfig cfg;
    if (read) {
      cfg = std::move(*read);
    } else {
      err = exception::New(ErrPerfPluginConfig, read.error());
      log_.Error(utils::Transaction(), "Unable to Parse Data",
                 "Cannot read config file, using default values : %v", err);
    }
    if (!cfg.URLSuffix) cfg.URLSuffix.emplace();
    resolveValues(cfg);
    // A failed load is cached too, so this process does not try the file again.
    cache = std::make_shared<const config::PerfPluginConfig>(std::move(cfg));
    return {cache, err};
  }

  Error SetPerfPluginMap(const ConfigMap& content) override {
    if (Error err = file_.SetPerfPluginMap(content)) {
      return exception::New(ErrPluginService, err);
    }
    return nullptr;
  }

  Result<utils::FileLock> LockPerfPluginConf() override {
    auto lock = file_.LockPerfPluginConf();
    if (!lock) return Fail(exception::New(ErrPluginService, lock.error()));
    return lock;
  }

 private:
  ConfigFile file_;
  logger::Log& log_;
};

void defaultTo(std::string& value, std::string_view fallback) {
  if (value.empty()) value = fallback;
}

// The route's path and the broker path of its answers, where the line has defaults for them.
void defaultRoute(std::string& path, std::map<std::string, std::string>& suffixes,
                  const collectors::RouteLine& line) {
  if (!line.path.empty()) defaultTo(path, line.path);
  // The check comes first because indexing suffixes would add an empty entry for the key.
  if (!line.brokerPath.empty()) defaultTo(suffixes[std::string(line.brokerKey)], line.brokerPath);
}

}  // namespace

// A configured value wins over its default; a MaxProcess of 0 or -3 becomes 10, while 1 stays.
void resolveValues(config::PerfPluginConfig& cfg) {
  auto& paths = cfg.PluginPath;
  if (!cfg.URLSuffix) cfg.URLSuffix.emplace();
  auto& suffixes = *cfg.URLSuffix;
#define KELVANE_ROUTE_DEFAULTS(member, answer, ...) \
  defaultRoute(paths.member, suffixes, collectors::RouteLine __VA_ARGS__);
  KELVANE_ROUTES(KELVANE_ROUTE_DEFAULTS)
#undef KELVANE_ROUTE_DEFAULTS
  if (cfg.MaxProcess < 1) cfg.MaxProcess = 10;
}

// The service keeps a reference to names, which must outlive it.
std::shared_ptr<ConfigService> NewFileConfigService(const startup::FileNames& names) {
  return std::make_shared<fileConfigService>(names);
}

}  // namespace kelvane::config
