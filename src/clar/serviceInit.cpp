/*
 * Keeps the configuration path, log path and executable directory in one shared object.
 * SetupOsArgs has to run before the getters are useful, since the paths are empty until then.
 */
#include "clar/serviceInit.h"

#include <filesystem>

namespace kelvane::clar {
namespace {

class serviceInit final : public ServiceInit {
 public:
  std::string GetConfigPath() const override { return configFilePath_; }
  std::string GetExecutablePath() const override { return executablePath_; }
  std::string GetLogFilePath() const override { return logFilePath_; }

  void SetupOsArgs(const std::string& defaultConfigPath, const std::string& defaultLogPath,
                   const std::vector<std::string>& args, int configIndex, int logIndex) override {
    configFilePath_ = defaultConfigPath;
    logFilePath_ = defaultLogPath;
    configIndex_ = configIndex;
    logIndex_ = logIndex;
    auto at = [&](int i) -> std::string {
      // A negative or too large index gives an empty string, which leaves the default in place.
      // With two arguments, log index 2 keeps the default log path.
      return i >= 0 && static_cast<size_t>(i) < args.size() ? args[i] : std::string();
    };
    if (!at(configIndex).empty()) configFilePath_ = at(configIndex);
    if (!at(logIndex).empty()) logFilePath_ = at(logIndex);
    if (!args.empty() && !args[0].empty()) {
      std::filesystem::path dir = std::filesystem::path(args[0]).parent_path().lexically_normal();
      // "/opt/a/../b/tool" gives "/opt/b"; a bare "tool" has no parent and gives ".".
      executablePath_ = dir.empty() ? "." : dir.string();
    }
  }

 private:
  std::string configFilePath_;
  int configIndex_ = 0;
  std::string logFilePath_;
  int logIndex_ = 0;
  std::string executablePath_;
};

}  // namespace

ServiceInit& ServiceInitFactoryImpl::GetServiceInit() const {
  // Constructed once on the first call, so all factories share it.
  static serviceInit instance;
  return instance;
}

}  // namespace kelvane::clar
