#pragma once
// The plug-in configuration file: read whole, and merged into under a lock.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "config/perfPluginConfig.h"
#include "startup/fileNames.h"
#include "utils/fileLock.h"

namespace kelvane::config {

// The configuration file as a generic JSON object.
using ConfigMap = std::map<std::string, nlohmann::json>;

inline constexpr const char* kDefaultConfigPath = "performance_agent_plugin_cfg.json";

class ConfigFile {
 public:
  explicit ConfigFile(const startup::FileNames& names) : names_(names) {}

  Result<PerfPluginConfig> GetPerfPluginConf();
  Result<ConfigMap> GetPerfPluginConfMap();
  // The merged file replaces the old one in a single rename, so that a failure part-way never
  // leaves a truncated configuration behind; the new file keeps the old one's owner, group and
  // permissions.
  Error SetPerfPluginMap(const ConfigMap& content);
  // Held from the read of the file to the rename of its successor, so that merges running side
  // by side each build on the one before. Holds nothing when there is no file to merge into.
  // Fails when another process keeps the lock past a bounded wait, or when the configuration
  // path no longer leads to the file loaded at start-up.
  Result<utils::FileLock> LockPerfPluginConf();

 private:
  std::string path() const;
  // What start-up resolved the path to, or the path itself when it led to nothing then.
  std::string loadedFile() const;

  const startup::FileNames& names_;
};

}  // namespace kelvane::config
