// The data routes over the one fake Env: the error chains and crash names the agent tells them
// by.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "exception/fault.h"
#include "routes/route.h"
#include "support/fakeEnv.h"
#include "utils/format.h"

namespace kelvane::routes {
namespace {

using kelvane::testing::FakeEnv;
using kelvane::testing::Fixture;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using PathMember = std::string config::PerfPluginPath::*;

HandleResult run(PathMember route, const std::function<void(FakeEnv&)>& system,
                 std::optional<std::map<std::string, std::string>> pathParams = std::nullopt) {
  testing::FakePlatform deps;
  system(*deps.env);
  config::PerfPluginConfig cfg;
  Wiring wiring{deps.platform, nullptr};
  plugin::protocol::Request r;
  r.Headers.SetKeyValue("X-Request-Id", "tx-9");
  r.PathParams = std::move(pathParams);
  return HandleRoute(r, RouteOf(route), cfg, wiring);
}

// The whole chain of an error, codes and causes, as the answer's body shows it.
std::string chain(const Error& err) { return err ? utils::Sprintf("%+v", err) : "<none>"; }

// The processor and storage collectors' failures reach the agent wrapped in ErrPluginService;
// the memory and network ones as they are.
TEST(DataRoutes, CollectorFailuresAreWrappedWhereTheAgentExpectsIt) {
  struct Case {
    const char* name;
    PathMember route;
    std::string top;  // the error's own text
  } cases[] = {
      {"processor", &config::PerfPluginPath::Processor, "ErrPluginService"},
      {"storage", &config::PerfPluginPath::Storage, "ErrPluginService"},
      {"memory", &config::PerfPluginPath::Memory, "open /proc/meminfo: no such file or directory"},
  };
  for (const auto& c : cases) {
    auto result = run(c.route, [](FakeEnv&) {});  // no file and no program is there
    EXPECT_EQ(result.response, nullptr) << c.name;
    ASSERT_NE(result.err, nullptr) << c.name;
    EXPECT_EQ(result.err->Error(), c.top) << c.name;
    EXPECT_THAT(chain(result.err), HasSubstr(": no such file or directory")) << c.name;
  }
}

// Any index past the last core, the largest 32-bit one included, is a missing core of the
// collector's; only text that is no 32-bit number is refused as such.
TEST(ProcessorIndexRoute, EveryMissingCoreHasOneErrorChain) {
  struct Case {
    std::string index;
    bool read;  // the machine was sampled, and the collector's error is wrapped
  } cases[] = {{"4", true},           {"2147483647", true},   {"-1", true},
               {"2147483648", false}, {"-2147483649", false}, {"x", false}};
  for (const auto& c : cases) {
    auto result = run(
        &config::PerfPluginPath::ProcessorIndex,
        [&](FakeEnv& e) {
          e.SetFile("/proc/stat", std::vector<std::string>{Fixture("proc-stat-4cores-a.txt"),
                                                           Fixture("proc-stat-4cores-b.txt")});
        },
        std::map<std::string, std::string>{{"index", c.index}});
    ASSERT_NE(result.err, nullptr) << c.index;
    std::string text = chain(result.err);
    if (c.read) {
      EXPECT_EQ(result.err->Error(), "ErrPluginMsgListener") << c.index;
      EXPECT_THAT(text, HasSubstr("\nErrPluginService\n")) << c.index;
    } else {
      EXPECT_EQ(result.err->Error(), "InvalidProcessorIndex") << c.index;
      EXPECT_THAT(text, Not(HasSubstr("ErrPluginService"))) << c.index;
    }
    EXPECT_THAT(text, HasSubstr("InvalidProcessorIndex")) << c.index;
  }
}

// A crash of a route is named as the agent knows the route: the process route's as the repair
// route's.
TEST(DataRoutes, ACrashIsNamedAsTheAgentKnowsTheRoute) {
  struct Case {
    const char* name;
    PathMember route;
    std::string crashName;
  } cases[] = {
      {"process", &config::PerfPluginPath::Process, "PerfCounterRepair"},
      {"storage", &config::PerfPluginPath::Storage, "Storage"},
  };
  for (const auto& c : cases) {
    auto result = run(c.route, [](FakeEnv& e) {
      e.SetFile("/proc/diskstats", Fixture("diskstats.txt"));
      e.SetCommandMatching(
          "any program",
          [](const std::string&) -> bool { throw exception::Fault("the program table broke"); },
          env::CommandOutput{});
    });
    ASSERT_NE(result.err, nullptr) << c.name;
    EXPECT_THAT(result.err->Error(),
                StartsWith(c.crashName + " Error : the program table broke, StackTrace : "))
        << c.name;
  }
}

}  // namespace
}  // namespace kelvane::routes
