// The processor routes on a four-core machine whose /proc/stat reads differently at the second
// reading; each sampling run costs the two-second window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

class ProcessorRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("cfg.json",
              R"({"pluginPath": {"processorIndex": "/performance/processor/{index}"}})");
  }
  // A four-core machine read twice over the window, with six processes.
  RunResult run(const std::string& path, const std::string& id, bool sampled = true) {
    RunOptions options{
        .args = {dir.file("cfg.json")},
        .tools = {{"ps", {.byArgs = {{"-A --no-headers", {readFixture("ps-A-no-headers.txt")}}}}}}};
    if (sampled) {
      options.readings = {
          {"/proc/stat", {fixture("proc-stat-4cores-a.txt"), fixture("proc-stat-4cores-b.txt")}}};
    }
    RunResult r = runPlugin(getRequest(path, id), options);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

class SampledProcessorRoutes : public ProcessorRoutes {
 protected:
  void SetUp() override {
    KELVANE_NEED_PRIVATE_NAMESPACES();
    KELVANE_NEED_READINGS();
    ProcessorRoutes::SetUp();
  }
};

TEST_F(SampledProcessorRoutes, AllCoresAnsweredByteForByte) {
  RunResult r = run("/performance/processor", "p1");
  EXPECT_EQ(maskTimes(r.out), readFixture("processor-answer-4cores.http"));
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceProcessors"), std::nullopt);
  EXPECT_THAT(r.calls.at("ps"), ElementsAre("-A --no-headers"));
}

TEST_F(SampledProcessorRoutes, ThirdCoreByIndexAnsweredByteForByte) {
  RunResult r = run("/performance/processor/2", "i2");
  EXPECT_EQ(maskTimes(r.out), readFixture("processor-index-2-answer-4cores.http"));
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceProcessors"), std::nullopt);
}

TEST_F(SampledProcessorRoutes, FirstIndexPastTheLastCore) {
  RunResult r = run("/performance/processor/4", "i4");
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"
            "X-Request-Id: i4\r\n");
  EXPECT_THAT(a.body, StartsWith("ErrPluginMsgListener"));
  EXPECT_THAT(a.body, HasSubstr("ErrPluginService"));
  // The collector's error is the route's coded exception, stack and all.
  EXPECT_THAT(a.body, HasSubstr("InvalidProcessorIndex\n\t\t"));
}

// Refused before any sampling: nothing of this machine is read.
TEST_F(ProcessorRoutes, IndexThatIsNotANumber) {
  RunResult r = run("/performance/processor/x", "ix", false);
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: InvalidProcessorIndex\r\n"
            "X-Request-Id: ix\r\n");
  EXPECT_THAT(a.body, StartsWith("InvalidProcessorIndex\n\t\t"));
  EXPECT_THAT(a.body, Not(HasSubstr("ErrPluginService")));
  EXPECT_THAT(r.calls.at("ps"), IsEmpty());
}

}  // namespace
}  // namespace kelvane::e2e
