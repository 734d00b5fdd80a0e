// The configuration route's merge: the request body merged into the configuration file, which
// is written back. Input: the file's text, a section break, the request body. The file lives in
// a private directory on a memory file system where there is one.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "config/configService.h"
#include "fuzzKit.h"
#include "json/deserializerJSON.h"
#include "routes/route.h"

namespace kelvane::fuzz {
namespace {

class fixedPaths final : public startup::FileNames {
 public:
  std::string GetConfigPath() const override { return configPath; }
  std::string GetConfigTarget() const override { return startup::ResolvedPath(configPath); }
  std::string GetExecutablePath() const override { return "/opt/plugin/morvath-kelvane"; }
  std::string GetLogFilePath() const override { return "/dev/null"; }
  void SetupOsArgs(const std::string&, const std::string&, const std::vector<std::string>&, int,
                   int) override {}
  std::string configPath;
};

std::string dir;
fixedPaths* paths;
routes::Wiring* wiring;
const config::PerfPluginConfig* cfg;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every key of `after` comes from `update`, merged into `before` where both hold an object, or
// else from `before`; and every key of either is there.
void checkMerged(const nlohmann::json& after, const nlohmann::json& before,
                 const nlohmann::json& update) {
  FUZZ_CHECK(after.is_object(), "a merged value is not an object", after.dump());
  for (const auto& [key, value] : after.items()) {
    auto was = before.find(key);
    auto sent = update.find(key);
    if (sent != update.end() && was != before.end() && was->is_object()) {
      checkMerged(value, *was, *sent);
    } else if (sent != update.end()) {
      FUZZ_CHECK(value == *sent, "a sent value was not written", key);
    } else {
      FUZZ_CHECK(was != before.end() && value == *was, "a value that was not sent changed", key);
    }
  }
  for (const auto* source : {&before, &update}) {
    for (const auto& [key, value] : source->items()) {
      FUZZ_CHECK(after.contains(key), "a key was lost in the merge", key);
    }
  }
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace kelvane;
  fuzz::QuietLogs();
  std::string base =
      access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string pattern = base + "/kelvane-fuzz-merge-XXXXXX";
  if (!mkdtemp(pattern.data())) fuzz::Stop("cannot make a directory", pattern);
  fuzz::dir = pattern;
  fuzz::paths = new fuzz::fixedPaths;
  fuzz::paths->configPath = fuzz::dir + "/performance_agent_plugin_cfg.json";
  fuzz::wiring =
      new routes::Wiring{collectors::SystemPlatform(), config::NewFileConfigService(*fuzz::paths)};
  fuzz::cfg = new config::PerfPluginConfig;
  std::atexit([] { std::filesystem::remove_all(fuzz::dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view text = fuzz::Text(data, size);
  size_t cut = text.find(fuzz::kSectionBreak);
  if (cut == std::string_view::npos) return -1;
  std::string file(text.substr(0, cut));
  std::string body(text.substr(cut + 1));
  const std::string& path = fuzz::paths->configPath;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file;
  }

  plugin::protocol::Request r;
  r.Body = std::make_shared<utils::StringReader>(body);
  auto result = routes::HandleRoute(r, routes::RouteOf(&config::PerfPluginPath::Configuration),
                                    *fuzz::cfg, *fuzz::wiring);
  std::string after = fuzz::readFile(path);
  // Only the configuration and the merge's lock file may lie there afterwards.
  bool stray = false;
  for (const auto& e : std::filesystem::directory_iterator(fuzz::dir)) {
    stray |= e.path() != path && e.path() != path + ".lock";
  }
  FUZZ_CHECK(!stray, "the merge left a file behind");
  if (result.err) {
    FUZZ_CHECK(after == file, "a failed merge changed the file", result.err->Error());
    return 0;
  }
  FUZZ_CHECK(result.response, "a merge answered nothing");
  auto written = json::ParseDocument(after);
  FUZZ_CHECK(written, "the merged file is not JSON", after);
  // The file is read as its first JSON value: whatever follows that is not part of it.
  config::ConfigMap read;
  Error err = json::ReadString(&read, file);
  auto update = json::ParseDocument(body);
  FUZZ_CHECK(!err && update, "a merge succeeded over unreadable input");
  if (update->is_null()) *update = nlohmann::json::object();
  fuzz::checkMerged(*written, nlohmann::json(read), *update);
  return 0;
}
