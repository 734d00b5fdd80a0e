#include "config/perfPluginConfig.h"

#include <gtest/gtest.h>

#include "json/decode.h"

namespace kelvane::config {
namespace {

// A bad program time limit falls back to the default alone: the rest of the configuration
// (here its log level) still counts.
TEST(PerfPluginConfig, CommandTimeoutIsSetOnlyByAPositiveInteger) {
  const std::pair<const char*, int32_t> cases[] = {
      {"30", 30},    {"2", 2},    {"0", 0},   {"-5", 0},          {"2.5", 0},
      {"\"10\"", 0}, {"null", 0}, {"[3]", 0}, {"99999999999", 0}, {"true", 0},
  };
  for (const auto& [raw, want] : cases) {
    auto doc = json::ParseDocument(std::string(R"({"logLevel":"debug","commandTimeoutSeconds":)") +
                                   raw + "}");
    ASSERT_TRUE(doc) << raw;
    PerfPluginConfig cfg;
    EXPECT_EQ(json::Unmarshal(*doc, cfg), nullptr) << raw;
    EXPECT_EQ(cfg.CommandTimeoutSeconds.value, want) << raw;
    EXPECT_EQ(cfg.LogLevel, model::LogLevel::DEBUG) << raw;
  }
}

}  // namespace
}  // namespace kelvane::config
