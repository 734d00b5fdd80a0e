#pragma once
// File names chosen at start-up: one instance per process.
#include <string>
#include <vector>

namespace kelvane::startup {

// The start-up file names; tests put their own where a run needs other paths.
class FileNames {
 public:
  virtual ~FileNames() = default;
  virtual std::string GetConfigPath() const = 0;
  // The file the configuration path led to at start-up, every link resolved; empty when it led
  // to nothing. The configuration route changes that file and no other.
  virtual std::string GetConfigTarget() const = 0;
  virtual std::string GetExecutablePath() const = 0;
  virtual std::string GetLogFilePath() const = 0;
  virtual void SetupOsArgs(const std::string& defaultConfigPath, const std::string& defaultLogPath,
                           const std::vector<std::string>& args, int configIndex, int logIndex) = 0;
};

// The file a path leads to, every link resolved; empty when it leads to nothing.
std::string ResolvedPath(const std::string& path);

// The process's one instance, created on first use.
FileNames& GetFileNames();

}  // namespace kelvane::startup
