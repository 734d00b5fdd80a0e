#pragma once
// Access to the plug-in configuration file.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "dal/dependencies.h"
#include "model/perfPluginConfig.h"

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
};

struct ConfigDalFactoryImpl {
  std::shared_ptr<ConfigDal> GetConfigDal(ConfigDalDependencies& deps) const;
};

}  // namespace kelvane::dal
