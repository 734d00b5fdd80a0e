// The two SMART routes over a fake machine: envelope, status and broker-path key of each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collectors/smart/smartDrives.h"
#include "routes/route.h"
#include "support/fakeEnv.h"
#include "utils/stream.h"

namespace kelvane::routes {
namespace {

using testing::Fixture;
using ::testing::HasSubstr;
using testing::Printed;

// The two suffixes differ, so a route that looked up the other route's key would return the wrong
// broker path and fail the header check.
std::shared_ptr<config::PerfPluginConfig> brokerPaths() {
  auto cfg = std::make_shared<config::PerfPluginConfig>();
  // URLSuffix has to be given a value before it is dereferenced to add the entries.
  cfg->URLSuffix.emplace();
  (*cfg->URLSuffix)["smartRaid"] = "/smart";
  (*cfg->URLSuffix)["smartRaidShortTest"] = "/smartShortTest";
  return cfg;
}

// With no drive list on the fake machine a route answers 204 without a body; with one it answers
// 200 and its own top-level key. The broker path and persist headers are expected either way.
TEST(SmartRoutes, EachRouteAnswersUnderItsOwnBrokerKey) {
  struct routeCase {
    // This member pointer is what RouteOf uses to find the row, so one loop can cover both routes.
    std::string config::PerfPluginPath::*route;
    bool driveList;
    int status;
    const char* broker;
    const char* bodyKey;
  };
  const routeCase cases[] = {
      {&config::PerfPluginPath::SmartRaid, false, 204, "/smart", nullptr},
      {&config::PerfPluginPath::SmartRaid, true, 200, "/smart", "\"smartData\": [\n"},
      {&config::PerfPluginPath::SmartRaidShortTest, false, 204, "/smartShortTest", nullptr},
      {&config::PerfPluginPath::SmartRaidShortTest, true, 200, "/smartShortTest",
       "\"smartShortTestData\": [\n"},
  };
  for (const auto& c : cases) {
    testing::FakePlatform deps;
    if (c.driveList) {
      // The list holds an -a command, while the fake gets its output for the -i command on the
      // same drive.
      deps.env->SetFile(collectors::smart::smartDrivesPath(), "smartctl -a /dev/sda\n");
      deps.env->SetCommand("smartctl -i /dev/sda", Printed(Fixture("smartctl-i-sata.txt")));
    }
    Wiring wiring{deps.platform, nullptr};
    plugin::protocol::Request r;
    r.Headers.SetKeyValue("X-Request-Id", "T-1");
    const RouteRow& row = RouteOf(c.route);
    EXPECT_EQ(row.CrashName, "Smart Raid");
    auto result = HandleRoute(r, row, *brokerPaths(), wiring);
    // The streamed text is evaluated only when the assertion fails, so err is not null whenever
    // Error() is called on it.
    ASSERT_EQ(result.err, nullptr) << result.err->Error();
    ASSERT_NE(result.response, nullptr);
    const auto& answer = *result.response;
    EXPECT_EQ(answer.Status, c.status) << c.broker;
    EXPECT_EQ(answer.Headers.GetKeyValue("Kavrin-Plugin-Broker-Path"), c.broker);
    EXPECT_EQ(answer.Headers.GetKeyValue("Kavrin-Plugin-Persist-Data"), "true");
    EXPECT_EQ(answer.Headers.GetKeyValue("Content-Type"), "text/json");
    EXPECT_EQ(answer.TransactionID, "T-1");
    // A null bodyKey marks the 204 cases. Their Body must be a null pointer, not an empty reader,
    // and the checks further down would dereference it.
    if (!c.bodyKey) {
      EXPECT_EQ(answer.Body, nullptr);
      continue;
    }
    ASSERT_NE(answer.Body, nullptr);
    auto body = utils::ReadAll(*answer.Body);
    ASSERT_TRUE(body.has_value());
    EXPECT_THAT(*body, HasSubstr(c.bodyKey));
    EXPECT_THAT(*body, HasSubstr("\"serialNumber\": \"S3Z1NB0K123456A\""));
  }
}

}  // namespace
}  // namespace kelvane::routes
