#pragma once
// The plug-in configuration: loaded once per process, defaults filled in.
#include <memory>

#include "dal/configDal.h"
#include "model/perfPluginConfig.h"
#include "services/dependencies.h"

namespace kelvane::services {

struct [[nodiscard]] ConfigResult {
  std::shared_ptr<const model::PerfPluginConfig> config;  // always present
  Error err;  // the load's error, on the load that fell back to defaults
};

class ConfigService {
 public:
  virtual ~ConfigService() = default;
  virtual Result<dal::ConfigMap> GetPerfPluginConfMap() = 0;
  virtual ConfigResult GetPerfPluginConfig() = 0;
  virtual Error SetPerfPluginMap(const dal::ConfigMap& content) = 0;
  // The lock of a merge: see dal::ConfigDal::LockPerfPluginConf.
  virtual Result<utils::FileLock> LockPerfPluginConf() = 0;
};

struct ConfigServiceFactoryImpl {
  std::shared_ptr<ConfigService> GetConfigService(ConfigServiceDependencies& deps) const;
};

// Fills in the route path, broker-path and process-count defaults.
void resolveValues(model::PerfPluginConfig& cfg);

}  // namespace kelvane::services
