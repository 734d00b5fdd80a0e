// The two SMART routes over a fake machine: envelope, status and broker-path key of each.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dal/smartData/raid/smartDrives.h"
#include "main/factory.h"
#include "msgl/processPerformance.h"
#include "support/fakeEnv.h"
#include "utils/stream.h"

namespace kelvane::msgl {
namespace {

using testing::Fixture;
using ::testing::HasSubstr;
using testing::Printed;

// Supplies a fake environment and leaves the rest to the real factory, so files and commands come
// from what the test has set.
class fakeMachine final : public main::factory {
 public:
  std::shared_ptr<env::Env> GetEnv() override { return env; }
  std::shared_ptr<testing::FakeEnv> env = std::make_shared<testing::FakeEnv>();
};

// Finds a row by its member-function pointer. The name would not do, since both SMART rows carry
// the CrashName "Smart Raid". A missing row throws and so fails the test.
const routeRow& rowOf(routeHandler handler) {
  for (const auto& row : routeTable()) {
    if (row.Handle == handler) return row;
  }
  throw std::logic_error("no such route");
}

std::shared_ptr<model::PerfPluginConfig> brokerPaths() {
  auto cfg = std::make_shared<model::PerfPluginConfig>();
  // URLSuffix is optional and starts absent, so the map has to exist before keys are put in.
  cfg->URLSuffix.emplace();
  (*cfg->URLSuffix)["smartRaid"] = "/smart";
  (*cfg->URLSuffix)["smartRaidShortTest"] = "/smartShortTest";
  return cfg;
}

TEST(SmartRoutes, EachRouteAnswersUnderItsOwnBrokerKey) {
  // driveList says whether the drive list file exists. Without it the route answers 204 and
  // bodyKey is null, meaning no body is expected.
  struct routeCase {
    routeHandler handler;
    bool driveList;
    int status;
    const char* broker;
    const char* bodyKey;
  };
  const routeCase cases[] = {
      {&ProcessPerformance::SmartRaid, false, 204, "/smart", nullptr},
      {&ProcessPerformance::SmartRaid, true, 200, "/smart", "\"smartData\": [\n"},
      {&ProcessPerformance::SmartRaidShortTest, false, 204, "/smartShortTest", nullptr},
      {&ProcessPerformance::SmartRaidShortTest, true, 200, "/smartShortTest",
       "\"smartShortTestData\": [\n"},
  };
  for (const auto& c : cases) {
    fakeMachine deps;
    if (c.driveList) {
      // The stored line asks for -a, but the command prepared below uses -i: the route takes the
      // drive from the list and runs its own query for the identity data.
      deps.env->SetFile(dal::raid::smartDrivesPath(), "smartctl -a /dev/sda\n");
      deps.env->SetCommand("smartctl -i /dev/sda", Printed(Fixture("smartctl-i-sata.txt")));
    }
    ProcessPerformance handlers(deps, brokerPaths());
    plugin::protocol::Request r;
    r.Headers.SetKeyValue("X-Request-Id", "T-1");
    const routeRow& row = rowOf(c.handler);
    EXPECT_EQ(row.CrashName, "Smart Raid");
    auto result = handlers.Handle(r, row);
    // The text after << is evaluated only when the assertion fails, so a null err is not
    // dereferenced.
    ASSERT_EQ(result.err, nullptr) << result.err->Error();
    ASSERT_NE(result.response, nullptr);
    const auto& answer = *result.response;
    EXPECT_EQ(answer.Status, c.status) << c.broker;
    // The broker path and the other headers are expected on the 204 answers as well, and each
    // route must pick its own suffix from the configuration.
    EXPECT_EQ(answer.Headers.GetKeyValue("Kavrin-Plugin-Broker-Path"), c.broker);
    EXPECT_EQ(answer.Headers.GetKeyValue("Kavrin-Plugin-Persist-Data"), "true");
    EXPECT_EQ(answer.Headers.GetKeyValue("Content-Type"), "text/json");
    // The transaction ID is taken from the X-Request-Id header of the request.
    EXPECT_EQ(answer.TransactionID, "T-1");
    if (!c.bodyKey) {
      EXPECT_EQ(answer.Body, nullptr);
      continue;
    }
    ASSERT_NE(answer.Body, nullptr);
    auto body = utils::ReadAll(*answer.Body);
    ASSERT_TRUE(body.has_value());
    EXPECT_THAT(*body, HasSubstr(c.bodyKey));
    // The test sets this number nowhere itself, so finding it shows that the prepared command
    // output was parsed into the answer.
    EXPECT_THAT(*body, HasSubstr("\"serialNumber\": \"S3Z1NB0K123456A\""));
  }
}

}  // namespace
}  // namespace kelvane::msgl
