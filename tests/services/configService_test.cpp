/*
 * Checks how resolveValues completes a partly filled configuration in place: set values stay, and
 * gaps get defaults.
 */
#include "services/configService.h"

#include <gtest/gtest.h>

namespace kelvane::services {
namespace {

TEST(ResolveValues, FillsMissingPathsSuffixesAndProcessCount) {
  model::PerfPluginConfig cfg;
  cfg.MaxProcess = -3;
  cfg.PluginPath.Memory = "/custom";
  // The three suffixes cover an empty entry, which gets the default /performanceMemory, and two
  // set ones, which are kept.
  cfg.URLSuffix.emplace();
  (*cfg.URLSuffix)["memory"] = "";
  (*cfg.URLSuffix)["pagingFile"] = "/paging";
  (*cfg.URLSuffix)["network"] = "/net";
  resolveValues(cfg);
  // A negative count is replaced by 10.
  EXPECT_EQ(cfg.MaxProcess, 10);
  EXPECT_EQ(cfg.PluginPath.Memory, "/custom");
  EXPECT_EQ(cfg.PluginPath.Processor, "/performance/processor");
  EXPECT_EQ(cfg.PluginPath.Storage, "/performance/storage");
  EXPECT_EQ(cfg.PluginPath.Network, "/performance/network");
  EXPECT_EQ(cfg.PluginPath.Process, "/performance/process");
  // These two paths have no default and stay empty.
  EXPECT_EQ(cfg.PluginPath.PagingFile, "");
  EXPECT_EQ(cfg.PluginPath.Configuration, "");
  EXPECT_EQ(cfg.BrokerPath("memory"), "/performanceMemory");
  EXPECT_EQ(cfg.BrokerPath("network"), "/net");
  EXPECT_EQ(cfg.BrokerPath("pagingFile"), "/paging");
  EXPECT_EQ(cfg.BrokerPath("performanceCollection"), "/performanceCollection");
  EXPECT_EQ(cfg.BrokerPath("perfRepair"), "");
}

TEST(ResolveValues, KeepsAPositiveProcessCount) {
  model::PerfPluginConfig cfg;
  cfg.MaxProcess = 3;
  resolveValues(cfg);
  EXPECT_EQ(cfg.MaxProcess, 3);
  ASSERT_TRUE(cfg.URLSuffix);
  // With no suffix map at all, one is created holding six default entries.
  EXPECT_EQ(cfg.URLSuffix->size(), 6u);
}

}  // namespace
}  // namespace kelvane::services
