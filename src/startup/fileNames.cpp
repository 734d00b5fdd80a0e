#include "startup/fileNames.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kelvane::startup {
namespace {

// The directory part of a path, lexically cleaned: no empty, "." or resolvable ".." elements;
// "." when nothing is left. Plain string work: this runs on every start.
std::string directoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  const bool rooted = !path.empty() && path[0] == '/';
  std::string_view rest =
      slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('/'), rest.size());
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !rooted) {
      parts.push_back(part);
    }
  }
  std::string out = rooted ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

class systemFileNames final : public FileNames {
 public:
  std::string GetConfigPath() const override { return configFilePath_; }
  std::string GetConfigTarget() const override { return configTarget_; }
  std::string GetExecutablePath() const override { return executablePath_; }
  std::string GetLogFilePath() const override { return logFilePath_; }

  void SetupOsArgs(const std::string& defaultConfigPath, const std::string& defaultLogPath,
                   const std::vector<std::string>& args, int configIndex, int logIndex) override {
    configFilePath_ = defaultConfigPath;
    logFilePath_ = defaultLogPath;
    configIndex_ = configIndex;
    logIndex_ = logIndex;
    auto at = [&](int i) -> std::string {
      return i >= 0 && static_cast<size_t>(i) < args.size() ? args[i] : std::string();
    };
    if (!at(configIndex).empty()) configFilePath_ = at(configIndex);
    if (!at(logIndex).empty()) logFilePath_ = at(logIndex);
    configTarget_ = ResolvedPath(configFilePath_);
    if (!args.empty() && !args[0].empty()) executablePath_ = directoryOf(args[0]);
  }

 private:
  std::string configFilePath_;
  std::string configTarget_;
  int configIndex_ = 0;
  std::string logFilePath_;
  int logIndex_ = 0;
  std::string executablePath_;
};

}  // namespace

std::string ResolvedPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  std::string out = resolved ? resolved : "";
  std::free(resolved);
  return out;
}

FileNames& GetFileNames() {
  static systemFileNames instance;
  return instance;
}

}  // namespace kelvane::startup
