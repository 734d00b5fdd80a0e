#pragma once
// Access to the plug-in configuration file.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "dal/dependencies.h"
#include "model/perfPluginConfig.h"
#include "utils/fileLock.h"

namespace kelvane::dal {

// The configuration file as a generic JSON object.
using ConfigMap = std::map<std::string, nlohmann::json>;

inline constexpr const char* kDefaultConfigPath = "performance_agent_plugin_cfg.json";

class ConfigDal {
 public:
  virtual ~ConfigDal() = default;
  virtual Result<model::PerfPluginConfig> GetPerfPluginConf() = 0;
  virtual Result<ConfigMap> GetPerfPluginConfMap() = 0;
  virtual Error SetPerfPluginMap(const ConfigMap& content) = 0;
  // Held from the read of the file to the rename of its successor, so that merges running side
  // by side each build on the one before. Holds nothing when there is no file to merge into.
  // Fails when another process keeps the lock past a bounded wait, or when the configuration
  // path no longer leads to the file loaded at start-up.
  virtual Result<utils::FileLock> LockPerfPluginConf() = 0;
};

struct ConfigDalFactoryImpl {
  std::shared_ptr<ConfigDal> GetConfigDal(ConfigDalDependencies& deps) const;
};

}  // namespace kelvane::dal
