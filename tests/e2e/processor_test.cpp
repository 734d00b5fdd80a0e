// The processor routes on a four-core machine whose /proc/stat reads differently at the second
// reading; each sampling run costs the two-second window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
  RunResult run(const std::string& path, const std::string& id, bool sampled = true,
                const std::string& readings = "4cores") {
    RunOptions options{
        .args = {dir.file("cfg.json")},
        .tools = {{"ps", {.byArgs = {{"-A --no-headers", {readFixture("ps-A-no-headers.txt")}}}}}}};
    if (sampled) {
      options.readings = {{"/proc/stat",
                           {fixture("proc-stat-" + readings + "-a.txt"),
                            fixture("proc-stat-" + readings + "-b.txt")}}};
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
  // Times in the answer change from run to run, so they are masked before the bytes are compared.
  EXPECT_EQ(maskTimes(r.out), readFixture("processor-answer-4cores.http"));
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceProcessors"), std::nullopt);
  EXPECT_THAT(r.calls.at("ps"), ElementsAre("-A --no-headers"));
}

TEST_F(SampledProcessorRoutes, ThirdCoreByIndexAnsweredByteForByte) {
  RunResult r = run("/performance/processor/2", "i2");
  EXPECT_EQ(maskTimes(r.out), readFixture("processor-index-2-answer-4cores.http"));
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceProcessors"), std::nullopt);
}

// A line whose total or idle time went backwards over the window reports no time, as one that
// did not move; the other lines keep their shares.
TEST_F(SampledProcessorRoutes, LinesWhoseCountersWentBackwardsReportNoTime) {
  struct backwards {
    const char* readings;
    double machine;             // the machine's percentUtil
    std::vector<double> cores;  // each core's
    std::vector<double> idle;   // each core's percentIdleTime
  };
  const backwards cases[] = {
      // cpu3 went offline and the machine line lost most of its idle ticks.
      {"idle-backwards", 0, {15, 56, 5}, {85, 44, 95}},
      // cpu1's busy counters began again from 0.
      {"total-backwards", 0, {50, 0}, {50, 0}},
      // Only iowait went back: the lines still report their shares.
      {"iowait-backwards", 2.01, {2.5, 0}, {97.5, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.readings);
    RunResult r = run("/performance/processor", "p1", true, c.readings);
    Answer a = splitAnswer(r.out);
    ASSERT_THAT(a.head, StartsWith("HTTP/1.1 200 OK\r\n")) << a.body;
    EXPECT_EQ(schemaViolation(a.body, "PerformanceProcessors"), std::nullopt);
    auto body = nlohmann::json::parse(a.body);
    const auto& processor = body.at("cpus").at(0);
    EXPECT_EQ(body.at("metric").at("percentUtil"), c.machine);
    EXPECT_EQ(processor.at("metric").at("percentUtil"), c.machine);
    if (c.machine == 0) {
      for (const char* share : {"percentUserTime", "percentSystemTime", "percentIdleTime"})
        EXPECT_EQ(body.at("metric").at(share), 0) << share;
    }
    std::vector<double> cores, idle;
    for (const auto& core : processor.at("cores")) {
      cores.push_back(core.at("metric").at("percentUtil"));
      idle.push_back(core.at("metric").at("percentIdleTime"));
    }
    EXPECT_EQ(cores, c.cores);
    EXPECT_EQ(idle, c.idle);
  }
}

// Every line ps prints is a process, however long its command line and however much it prints.
TEST_F(SampledProcessorRoutes, ProcessesAreCountedWhateverTheirCommandLines) {
  struct longOutput {
    const char* name;
    std::string lines;  // awk's count and length of the long lines
    int64_t processes;
  };
  const longOutput cases[] = {
      {"one line of 70,000 bytes among five", "1 70000", 6},
      {"70 MB of output", "700 100000", 705},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.writeExecutable(
        "ps",
        "#!/bin/sh\n[ \"$*\" = '-A --no-headers' ] || exit 2\n"
        "printf '    1 ?        00:00:01 systemd\\n    2 ?        00:00:00 kthreadd\\n'\n"
        "set -- " +
            c.lines +
            "\n"
            "awk -v n=\"$1\" -v len=\"$2\" 'BEGIN { s = \"a\"; while (length(s) < len) s = s s; "
            "s = substr(s, 1, len); for (i = 0; i < n; i++) printf \"%7d ?        00:00:00 "
            "%s\\n\", "
            "100 + i, s }'\n"
            "printf '  300 pts/0    00:00:00 bash\\n\\n  301 pts/0    00:00:00 ps\\n  302 ?        "
            "00:00:00 x'\n");
    RunResult r = runPlugin(
        getRequest("/performance/processor", "p1"),
        {.args = {dir.file("cfg.json")},
         .env = {{"PATH", dir.path() + ":" + std::getenv("PATH")}},
         .memoryLimit = size_t{256} << 20,
         .readings = {{"/proc/stat",
                       {fixture("proc-stat-4cores-a.txt"), fixture("proc-stat-4cores-b.txt")}}}});
    ASSERT_EQ(r.status, 0) << r.err;
    Answer a = splitAnswer(r.out);
    ASSERT_THAT(a.head, StartsWith("HTTP/1.1 200 OK\r\n")) << a.body;
    EXPECT_EQ(nlohmann::json::parse(a.body).at("metric").at("numOfProcesses"), c.processes);
  }
}

TEST_F(SampledProcessorRoutes, FirstIndexPastTheLastCore) {
  // Four cores have the indexes 0 to 3, so 4 is the smallest index refused.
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
  // Here the header carries the index error's own code, while an index past the last core shows
  // the listener's code there and keeps its own inside the body.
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
