/*
 * Serves the plug-in configuration from the data access layer, wrapping its errors in service
 * error codes. The typed configuration is read once, completed with defaults and kept in a cache
 * shared by all service objects in the process. The raw map and the file lock bypass that cache
 * and go to the data layer on each call.
 */
#include "services/configService.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "exception/exception.h"
#include "runtime/logger/logger.h"
#include "services/errorCodes.h"
#include "utils/transaction.h"

namespace kelvane::services {
namespace {

// Held through the whole first load, so callers arriving together wait for one read instead of
// each doing their own.
std::mutex cacheMutex;
// Null until the first load; const because callers share the same object.
std::shared_ptr<const model::PerfPluginConfig> cache;

class configServiceImpl final : public ConfigService {
 public:
  // Only a reference is kept, so the dependencies must outlive the service.
  explicit configServiceImpl(ConfigServiceDependencies& factory)
      : factory_(factory), log_(logger::Get()) {}

  Result<dal::ConfigMap> GetPerfPluginConfMap() override {
    auto content = factory_.GetConfigDal(factory_)->GetPerfPluginConfMap();
    if (!content) return Fail(exception::New(ErrPluginService, content.error()));
    return content;
  }

  ConfigResult GetPerfPluginConfig() override {
    std::lock_guard lock(cacheMutex);
    // Later calls report no error, even if the first load fell back to defaults.
    if (cache) return {cache, nullptr};
    auto read = factory_.GetConfigDal(factory_)->GetPerfPluginConf();
    Error err;
    // Stays default-constructed when the read fails, so resolveValues then supplies the defaults.
    model::PerfPluginConfig cfg;
    if (read) {
      cfg = std::move(*read);
    } else {
      err = exception::New(ErrPerfPluginConfig, read.error());
      log_.Error(utils::Transaction(), "Unable to Parse Data",
                 "Cannot read config file, using default values : %v", err);
    }
    if (!cfg.URLSuffix) cfg.URLSuffix.emplace();
    resolveValues(cfg);
    // Cached after a failed read as well: the file is not tried again in this process.
    cache = std::make_shared<const model::PerfPluginConfig>(std::move(cfg));
    return {cache, err};
  }

  // Does not touch the cache; a configuration already loaded is still the one handed out.
  Error SetPerfPluginMap(const dal::ConfigMap& content) override {
    if (Error err = factory_.GetConfigDal(factory_)->SetPerfPluginMap(content)) {
      return exception::New(ErrPluginService, err);
    }
    return nullptr;
  }

  Result<utils::FileLock> LockPerfPluginConf() override {
    auto lock = factory_.GetConfigDal(factory_)->LockPerfPluginConf();
    if (!lock) return Fail(exception::New(ErrPluginService, lock.error()));
    return lock;
  }

 private:
  ConfigServiceDependencies& factory_;
  logger::Log& log_;
};

// An empty string counts as not set.
void defaultTo(std::string& value, const char* fallback) {
  if (value.empty()) value = fallback;
}

}  // namespace

// Replaces only unset values, so running it again on the same configuration changes nothing.
void resolveValues(model::PerfPluginConfig& cfg) {
  auto& p = cfg.PluginPath;
  defaultTo(p.Memory, "/performance/memory");
  defaultTo(p.Processor, "/performance/processor");
  defaultTo(p.Storage, "/performance/storage");
  defaultTo(p.Network, "/performance/network");
  defaultTo(p.Process, "/performance/process");
  if (!cfg.URLSuffix) cfg.URLSuffix.emplace();
  auto& s = *cfg.URLSuffix;
  // Indexing creates a missing entry as an empty string, which defaultTo then fills.
  defaultTo(s["memory"], "/performanceMemory");
  defaultTo(s["processor"], "/performanceProcessor");
  defaultTo(s["storage"], "/performanceStorage");
  defaultTo(s["network"], "/performanceNetwork");
  defaultTo(s["process"], "/performanceProcess");
  defaultTo(s["performanceCollection"], "/performanceCollection");
  // Zero and negative counts become 10; 1 and above are kept.
  if (cfg.MaxProcess < 1) cfg.MaxProcess = 10;
}

std::shared_ptr<ConfigService> ConfigServiceFactoryImpl::GetConfigService(
    ConfigServiceDependencies& deps) const {
  return std::make_shared<configServiceImpl>(deps);
}

}  // namespace kelvane::services
