// The JSON Schemas of the answers (docs/schema) and their validator: they take the answers the
// records give and find what a receiving side would trip over. The schemas themselves are held
// to the records by a test that writes them again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;

TEST(AnswerSchemas, RejectWhatTheRecordDoesNotWrite) {
  RunResult r = runPlugin(getRequest("/performance/memory", "v"));
  const auto answer = nlohmann::ordered_json::parse(splitAnswer(r.out).body);
  ASSERT_EQ(schemaViolation(answer.dump(), "PerformanceMemory"), std::nullopt);

  struct Case {
    const char* name;
    void (*change)(nlohmann::ordered_json&);
    const char* complaint;
  } cases[] = {
      {"key missing", [](auto& j) { j.erase("createdBy"); }, "'createdBy' is a required property"},
      {"unknown key", [](auto& j) { j["extra"] = 1; }, "Additional properties"},
      {"number as text", [](auto& j) { j["index"] = "0"; }, "'0' is not of type 'integer'"},
      {"integer beyond the field's range",
       [](auto& j) { j["physicalTotalBytes"] = 18446744073709551615u; }, "is greater than"},
      {"time without zone", [](auto& j) { j["createTimeUTC"] = "2025-12-09T06:40:34"; },
       "does not match"},
      {"keys out of order",
       [](auto& j) {
         auto name = j["name"];
         j.erase("name");
         j["name"] = name;
       },
       "expected in the order"},
  };
  for (const auto& c : cases) {
    auto changed = answer;
    c.change(changed);
    auto violation = schemaViolation(changed.dump(), "PerformanceMemory");
    ASSERT_TRUE(violation.has_value()) << c.name;
    EXPECT_THAT(*violation, HasSubstr(c.complaint)) << c.name;
  }
}

// A list that the collector may leave absent is null in the answer, and the schema allows it.
TEST(AnswerSchemas, AllowNullWhereTheRecordHasAnAbsentList) {
  RunResult r = runPlugin(
      getRequest("/performance/pagingfile", "v"),
      {.args = {std::string(KELVANE_SOURCE_DIR) + "/config/performance_agent_plugin_cfg.json"}});
  std::string body = splitAnswer(r.out).body;
  ASSERT_THAT(body, HasSubstr("\"pagingFiles\": null"));
  EXPECT_EQ(schemaViolation(body, "PagingFiles"), std::nullopt);
  EXPECT_NE(schemaViolation(std::regex_replace(body, std::regex("\"pagingFiles\": null"),
                                               "\"pagingFiles\": {}"),
                            "PagingFiles"),
            std::nullopt);
}

}  // namespace
}  // namespace kelvane::e2e
