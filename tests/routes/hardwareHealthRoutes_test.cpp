// The sensors, software-RAID and reboot routes over the one fake Env: their envelopes, broker
// paths and error chains.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "routes/route.h"
#include "support/fakeEnv.h"
#include "support/rebootCommands.h"
#include "utils/format.h"

namespace kelvane::routes {
namespace {

using kelvane::testing::AnswerCrashCount;
using kelvane::testing::AnswerUptimeSeconds;
using kelvane::testing::FakeEnv;
using kelvane::testing::Fixture;
using kelvane::testing::Printed;
using ::testing::HasSubstr;
using ::testing::Not;

// One request and the answer it must get. With status 204 the test stops before it reads a body,
// so bodyHas stays empty in those rows.
struct RouteCase {
  std::string name;
  std::string_view crashName;  // picks the route's row
  std::function<void(FakeEnv&)> system;
  int status;
  std::string brokerPath;
  std::string bodyHas;
};
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// Finds the route by a linear search on CrashName. A name that matches no row throws, so a
// misspelt case fails its test instead of running against some other route.
const RouteRow& rowOf(std::string_view crashName) {
  for (const auto& row : RouteTable()) {
    if (row.CrashName == crashName) return row;
  }
  throw std::logic_error("no route " + std::string(crashName));
}

// Each call builds a fresh fake platform and lets the case fill its Env before the route runs, so
// no file or command answer carries over from one case to the next.
HandleResult run(std::string_view crashName, const std::function<void(FakeEnv&)>& system) {
  testing::FakePlatform deps;
  system(*deps.env);
  auto cfg = std::make_shared<config::PerfPluginConfig>();
  // Every route gets a path of its own, and smartRaid gets one as well because the 204 answers are
  // expected to carry that path.
  cfg->URLSuffix.emplace(std::map<std::string, std::string>{{"smartRaid", "/smartRaid"},
                                                            {"sensors", "/sensors"},
                                                            {"softwareRaid", "/softwareRaid"},
                                                            {"rebootData", "/rebootData"}});
  Wiring wiring{deps.platform, nullptr};
  plugin::protocol::Request r;
  r.Headers.SetKeyValue("X-Request-Id", "tx-7");
  return HandleRoute(r, rowOf(crashName), *cfg, wiring);
}

class HardwareHealthRoute : public ::testing::TestWithParam<RouteCase> {};

// Checks the whole envelope. An answer with data has status 200 and the route's own broker path;
// one without data has status 204, the smartRaid path and a null body. The persist flag, content
// type and request id are the same in both.
TEST_P(HardwareHealthRoute, DataUnderItsOwnKeyNothingUnderSmartRaid) {
  const RouteCase& c = GetParam();
  auto result = run(c.crashName, c.system);
  // The streamed message is evaluated only when the assertion fails, so a null err is never
  // dereferenced here.
  ASSERT_EQ(result.err, nullptr) << result.err->Error();
  ASSERT_TRUE(result.response);
  const auto& resp = *result.response;
  EXPECT_EQ(resp.Status, c.status);
  EXPECT_EQ(resp.Headers.GetKeyValue("Kavrin-Plugin-Broker-Path"), c.brokerPath);
  EXPECT_EQ(resp.Headers.GetKeyValue("Kavrin-Plugin-Persist-Data"), "true");
  EXPECT_EQ(resp.Headers.GetKeyValue("Content-Type"), "text/json");
  EXPECT_EQ(resp.Headers.GetKeyValue("X-Request-Id"), "tx-7");
  // Leaving here keeps the null body of a 204 away from ReadAll below.
  if (c.status == 204) {
    EXPECT_EQ(resp.Body, nullptr);
    return;
  }
  ASSERT_TRUE(resp.Body);
  auto body = utils::ReadAll(*resp.Body);
  ASSERT_TRUE(body);
  EXPECT_THAT(*body, HasSubstr(c.bodyHas));
  // These three bytes are U+FFFD in UTF-8. The check runs for every case with a body, and the
  // stray-byte cases depend on it.
  EXPECT_THAT(*body, Not(HasSubstr("\xEF\xBF\xBD")));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, HardwareHealthRoute,
    ::testing::Values(
        RouteCase{"SensorsChips", "Sensors",
                  [](FakeEnv& e) {
                    e.SetCommand("sensors",
                                 Printed(Fixture("sensors-coretemp-nct6775-acpitz.txt")));
                  },
                  200, "/sensors", "\"@alarmStatus\": \"ALARAM\""},
        // The writer stands U+FFFD in for the stray byte; the route drops it.
        RouteCase{"SensorsStrayByteInAChipName", "Sensors",
                  [](FakeEnv& e) {
                    // 0xB0 is a UTF-8 continuation byte with no lead byte before it, so the chip
                    // name is not valid UTF-8. The '-' also ends the hex escape, which would
                    // otherwise take in further hex digits.
                    e.SetCommand("sensors",
                                 Printed("acpitz\xB0-acpi-0\nAdapter: ACPI interface\n"));
                  },
                  200, "/sensors", "\"sensorName\": \"acpitz-acpi-0\""},
        // Each stands for one U+FFFD, side by side: both go.
        RouteCase{"SensorsStrayBytesInARowInAChipName", "Sensors",
                  [](FakeEnv& e) {
                    e.SetCommand("sensors",
                                 Printed("acpitz\xB0\xB0\xB0-acpi-0\nAdapter: ACPI interface\n"));
                  },
                  200, "/sensors", "\"sensorName\": \"acpitz-acpi-0\""},
        RouteCase{"SensorsMissing", "Sensors", [](FakeEnv&) {}, 204, "/smartRaid", ""},
        RouteCase{
            "SoftwareRaidArrays", "SoftwareRaid",
            [](FakeEnv& e) { e.SetFile("/proc/mdstat", Fixture("mdstat-raid5-degraded.txt")); },
            200, "/softwareRaid", "\"status\": 1"},
        RouteCase{"SoftwareRaidUnsupported", "SoftwareRaid", [](FakeEnv&) {}, 204, "/smartRaid",
                  ""},
        RouteCase{"RebootCrashesAfterARecentStart", "RebootData",
                  [](FakeEnv& e) {
                    // About one hour of uptime. The next case uses the same value, so only the
                    // crash count tells the two apart: 2 gives data, 0 gives a 204.
                    AnswerUptimeSeconds(e, Printed("3600.52"));
                    AnswerCrashCount(e, Printed("2"));
                  },
                  200, "/rebootData", "\"rebootCount\": 2"},
        RouteCase{"RebootNoCrash", "RebootData",
                  [](FakeEnv& e) {
                    AnswerUptimeSeconds(e, Printed("3600.52"));
                    AnswerCrashCount(e, Printed("0"));
                  },
                  204, "/smartRaid", ""}),
    [](const auto& info) { return info.param.name; });

// A file that is there but can't be read is an error, unlike the SoftwareRaidUnsupported case,
// where no file is set and the answer is a 204.
TEST(SoftwareRaidRoute, ReadErrorIsAListenerErrorAroundAServiceError) {
  auto result = run("SoftwareRaid", [](FakeEnv& e) {
    e.SetFile("/proc/mdstat", std::vector<Result<std::string>>{
                                  Fail(errors::New("open /proc/mdstat: permission denied"))});
  });
  EXPECT_EQ(result.response, nullptr);
  ASSERT_NE(result.err, nullptr);
  EXPECT_EQ(result.err->Error(), "ErrPluginMsgListener");
  std::string text = utils::Sprintf("%+v", result.err);
  // The service code must stand on a line of its own, while the read error may sit anywhere in the
  // printed chain.
  EXPECT_THAT(text, HasSubstr("\nErrPluginService\n"));
  EXPECT_THAT(text, HasSubstr("open /proc/mdstat: permission denied"));
}

}  // namespace
}  // namespace kelvane::routes
