/*
 * Checks that resolveValues completes a configuration in place, keeping usable settings and
 * filling missing or empty ones where a default exists. One test mixes custom, empty and absent
 * entries; the other varies only the process count and leaves the broker paths unset. The latter
 * takes its expected broker paths from the route list, so it follows a default changed there.
 */
#include "config/configService.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "collectors/routeList.h"

namespace kelvane::config {
namespace {

// The broker paths the route list gives defaults to.
std::map<std::string, std::string> defaultBrokerPaths() {
  std::map<std::string, std::string> paths;
  for (const collectors::RouteLine& line : collectors::kRouteLines) {
    // An entry with an empty path would make the whole-map comparison below fail, so routes
    // without a default are skipped.
    if (!line.brokerPath.empty()) paths[std::string(line.brokerKey)] = line.brokerPath;
  }
  return paths;
}

TEST(ResolveValues, FillsMissingPathsSuffixesAndProcessCount) {
  config::PerfPluginConfig cfg;
  cfg.MaxProcess = -3;
  cfg.PluginPath.Memory = "/custom";
  cfg.URLSuffix.emplace();
  (*cfg.URLSuffix)["memory"] = "";
  (*cfg.URLSuffix)["pagingFile"] = "/paging";
  (*cfg.URLSuffix)["network"] = "/net";
  resolveValues(cfg);
  EXPECT_EQ(cfg.MaxProcess, 10);
  EXPECT_EQ(cfg.PluginPath.Memory, "/custom");
  EXPECT_EQ(cfg.PluginPath.Processor, "/performance/processor");
  EXPECT_EQ(cfg.PluginPath.Storage, "/performance/storage");
  EXPECT_EQ(cfg.PluginPath.Network, "/performance/network");
  EXPECT_EQ(cfg.PluginPath.Process, "/performance/process");
  // These two have no default path and stay empty.
  EXPECT_EQ(cfg.PluginPath.PagingFile, "");
  EXPECT_EQ(cfg.PluginPath.Configuration, "");
  // The empty string set above counts as missing, so the default replaces it, while "/net" is
  // kept.
  EXPECT_EQ(cfg.BrokerPath("memory"), "/performanceMemory");
  EXPECT_EQ(cfg.BrokerPath("network"), "/net");
  EXPECT_EQ(cfg.BrokerPath("pagingFile"), "/paging");
  EXPECT_EQ(cfg.BrokerPath("performanceCollection"), "/performanceCollection");
  EXPECT_EQ(cfg.BrokerPath("perfRepair"), "");
}

TEST(ResolveValues, ProcessCountBelowOneBecomesTen) {
  struct Case {
    const char* name;
    std::optional<int32_t> read;  // absent: the file has no "maxProcess"
    int32_t want;
  };
  const Case cases[] = {
      {"absent", std::nullopt, 10}, {"negative", -3, 10}, {"zero", 0, 10}, {"one", 1, 1},
      {"positive", 3, 3},
  };
  for (const auto& c : cases) {
    config::PerfPluginConfig cfg;
    // When absent, the member keeps its initial value, which must resolve to 10 too.
    if (c.read) cfg.MaxProcess = *c.read;
    resolveValues(cfg);
    EXPECT_EQ(cfg.MaxProcess, c.want) << c.name;
    // Stops here if the map was not created, as the next check dereferences it.
    ASSERT_TRUE(cfg.URLSuffix) << c.name;
    EXPECT_EQ(*cfg.URLSuffix, defaultBrokerPaths()) << c.name;
  }
}

}  // namespace
}  // namespace kelvane::config
