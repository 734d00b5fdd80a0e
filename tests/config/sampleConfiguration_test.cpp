// The sample configuration, config/performance_agent_plugin_cfg.json, against the route list: the
// manual page, the answer samples and the end-to-end tests take the routes from the sample, so a
// route it does not name goes undocumented and untested without a failure anywhere else.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "collectors/routeList.h"
#include "config/perfPluginConfig.h"

namespace kelvane::config {
namespace {

nlohmann::json sampleConfiguration() {
  std::ifstream in(std::string(KELVANE_SOURCE_DIR) + "/config/performance_agent_plugin_cfg.json");
  return nlohmann::json::parse(in);
}

std::set<std::string> keysOf(const nlohmann::json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

TEST(SampleConfiguration, NamesAPathForEveryRouteAndNoOther) {
  const nlohmann::json paths = sampleConfiguration().at("pluginPath");
  std::set<std::string> routes;
  for (const collectors::RouteLine& line : collectors::kRouteLines) {
    routes.insert(std::string(line.key));
    ASSERT_TRUE(paths.contains(line.key)) << "the sample names no path for " << line.key;
    const std::string path = paths.at(line.key).get<std::string>();
    EXPECT_TRUE(path.starts_with('/')) << line.key << ": " << path;
    // The sample shows the defaults as they are.
    if (!line.path.empty()) {
      EXPECT_EQ(path, line.path) << line.key;
    }
  }
  EXPECT_EQ(keysOf(paths), routes) << "the sample names a route the route list does not have";
}

TEST(SampleConfiguration, NamesABrokerPathForEveryBrokerPathKeyAndNoOther) {
  const nlohmann::json suffixes = sampleConfiguration().at("urlSuffix");
  std::set<std::string> brokerKeys;
  for (const collectors::RouteLine& line : collectors::kRouteLines) {
    for (std::string_view key : {line.brokerKey, line.nilBrokerKey}) {
      if (key.empty()) continue;
      brokerKeys.insert(std::string(key));
      ASSERT_TRUE(suffixes.contains(key)) << line.key << ": no broker path for " << key;
      const std::string brokerPath = suffixes.at(key).get<std::string>();
      EXPECT_TRUE(brokerPath.starts_with('/')) << key << ": " << brokerPath;
    }
    if (!line.brokerPath.empty()) {
      EXPECT_EQ(suffixes.at(line.brokerKey), line.brokerPath) << line.key;
    }
  }
  EXPECT_EQ(keysOf(suffixes), brokerKeys)
      << "the sample names a broker-path key no route of the route list sends";
}

// A key of the sample that names no setting would be ignored without a word.
TEST(SampleConfiguration, NamesOnlySettings) {
  std::set<std::string> settings;
  json::forEachField<PerfPluginConfig>(
      [&](const auto& field) { settings.insert(std::string(field.key)); });
  for (const std::string& key : keysOf(sampleConfiguration())) {
    EXPECT_TRUE(settings.contains(key)) << key;
  }
}

}  // namespace
}  // namespace kelvane::config
