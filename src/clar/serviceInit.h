#pragma once
// File names chosen at start-up: one instance per process.
#include <string>
#include <vector>

namespace kelvane::clar {

class ServiceInit {
 public:
  virtual ~ServiceInit() = default;
  virtual std::string GetConfigPath() const = 0;
  virtual std::string GetExecutablePath() const = 0;
  virtual std::string GetLogFilePath() const = 0;
  virtual void SetupOsArgs(const std::string& defaultConfigPath, const std::string& defaultLogPath,
                           const std::vector<std::string>& args, int configIndex, int logIndex) = 0;
};

struct ServiceInitFactoryImpl {
  // The single instance, created on first request.
  ServiceInit& GetServiceInit() const;
};

}  // namespace kelvane::clar
