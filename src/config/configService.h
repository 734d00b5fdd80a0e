#pragma once
// The plug-in configuration: loaded once per process, defaults filled in.
#include <memory>

#include "config/configFile.h"
#include "config/perfPluginConfig.h"
#include "startup/fileNames.h"

namespace kelvane::config {

struct [[nodiscard]] ConfigResult {
  std::shared_ptr<const config::PerfPluginConfig> config;  // always present
  Error err;  // the load's error, on the load that fell back to defaults
};

// Where the configuration comes from; tests put their own here.
class ConfigService {
 public:
  virtual ~ConfigService() = default;
  virtual Result<ConfigMap> GetPerfPluginConfMap() = 0;
  virtual ConfigResult GetPerfPluginConfig() = 0;
  virtual Error SetPerfPluginMap(const ConfigMap& content) = 0;
  // The lock of a merge: see ConfigFile::LockPerfPluginConf.
  virtual Result<utils::FileLock> LockPerfPluginConf() = 0;
};

// The configuration file at the path start-up chose.
std::shared_ptr<ConfigService> NewFileConfigService(const startup::FileNames& names);

// Fills in the route path, broker-path and process-count defaults.
void resolveValues(config::PerfPluginConfig& cfg);

}  // namespace kelvane::config
