// The network route: counters from /proc/net/dev (or HOST_PROC's net/dev), or ifconfig and ss
// when that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"
#include "support/emulation.h"

namespace kelvane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct iface {
  int index;
  std::string name;
  long long received, transmitted, txQueue, rxQueue;
};

std::string networkBody(const std::vector<iface>& interfaces) {
  std::string s =
      "{\n"
      "   \"createTimeUTC\": \"<time>\",\n"
      "   \"createdBy\": \"/agent/plugin/performance\",\n"
      "   \"index\": 0,\n"
      "   \"name\": \"network\",\n"
      "   \"type\": \"performanceNetwork\",\n"
      "   \"endpointID\": \"\",\n"
      "   \"partnerID\": \"\",\n"
      "   \"clientID\": \"\",\n"
      "   \"siteID\": \"\",\n"
      "   \"interface\": [";
  for (size_t i = 0; i < interfaces.size(); ++i) {
    const iface& f = interfaces[i];
    s += std::string(i ? "," : "") +
         "\n"
         "      {\n"
         "         \"createTimeUTC\": \"<time>\",\n"
         "         \"createdBy\": \"/agent/plugin/performance\",\n"
         "         \"index\": " +
         std::to_string(f.index) +
         ",\n"
         "         \"name\": \"" +
         f.name +
         "\",\n"
         "         \"type\": \"performanceNetworkInterface\",\n"
         "         \"receivedBytes\": " +
         std::to_string(f.received) +
         ",\n"
         "         \"transmittedBytes\": " +
         std::to_string(f.transmitted) +
         ",\n"
         "         \"txQueueLength\": " +
         std::to_string(f.txQueue) +
         ",\n"
         "         \"rxQueueLength\": " +
         std::to_string(f.rxQueue) +
         ",\n"
         "         \"receivedBytesPerSec\": 0,\n"
         "         \"transmittedBytesPerSec\": 0,\n"
         "         \"totalBytesPerSec\": 0\n"
         "      }";
  }
  s += interfaces.empty() ? "]\n}\n" : "\n   ]\n}\n";
  return s;
}

class Network : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("cfg.json", "{}"); }
  RunResult run(RunOptions options) {
    options.args = {dir.file("cfg.json")};
    RunResult r = runPlugin(getRequest("/performance/network", "n1"), options);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

const std::string kOkHead =
    "HTTP/1.1 200 OK\r\n"
    "Connection: close\r\n"
    "Content-Type: text/json\r\n"
    "Kavrin-Plugin-Broker-Path: /performanceNetwork\r\n"
    "Kavrin-Plugin-Persist-Data: true\r\n"
    "X-Request-Id: n1\r\n";

// ifconfig and ss would answer differently: the tests that read the counter file check that
// they are not asked.
std::map<std::string, FakeTool> fallbackTools() {
  return {{"ifconfig", {.byArgs = {{"-a", {readFixture("ifconfig-a-old-style.txt")}}}}},
          {"ss", {.byArgs = {{"-autn", {readFixture("ss-autn-two-sockets-one-address.txt")}}}}}};
}

// The counter file lists lo, eth0 and kvnone0. In a network namespace of its own only lo has
// an index; the queue lengths come from the files laid over /sys, and kvnone0 has none.
struct counterSource {
  std::string name;
  bool hostProc;           // HOST_PROC names a directory holding the counters
  std::string procNetDev;  // the fixture laid over /proc/net/dev
};

void PrintTo(const counterSource& c, std::ostream* os) { *os << c.name; }

class NetworkCounters : public Network, public ::testing::WithParamInterface<counterSource> {};

TEST_P(NetworkCounters, ListEveryInterfaceInFileOrder) {
  KELVANE_NEED_PRIVATE_NAMESPACES(true);
  dir.write("lo-tx_queue_len", "7\n");
  dir.write("eth0-tx_queue_len", "4321\n");
  RunOptions options{.tools = fallbackTools(),
                     .files = {{"/proc/net/dev", fixture(GetParam().procNetDev)},
                               {"/sys/class/net/lo/tx_queue_len", dir.file("lo-tx_queue_len")},
                               {"/sys/class/net/eth0/tx_queue_len", dir.file("eth0-tx_queue_len")}},
                     .privateNetwork = true};
  if (GetParam().hostProc) {
    // Copied so that the directory is one the test made, not the source tree.
    std::filesystem::create_directories(dir.file("proc/net"));
    std::filesystem::copy_file(fixture("hostproc-normal/net/dev"), dir.file("proc/net/dev"));
    options.env["HOST_PROC"] = dir.file("proc");
  }
  RunResult r = run(options);
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, kOkHead);
  EXPECT_EQ(maskTimes(a.body), networkBody({{1, "lo", 123456, 654321, 7, 0},
                                            {0, "eth0", 9876543210, 1234567890, 4321, 0},
                                            {0, "kvnone0", 5, 7, 0, 0}}));
  EXPECT_EQ(schemaViolation(a.body, "PerformanceNetwork"), std::nullopt);
  EXPECT_THAT(r.calls.at("ifconfig"), IsEmpty());
  EXPECT_THAT(r.calls.at("ss"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NetworkCounters,
    ::testing::Values(counterSource{"ProcNetDev", false, "hostproc-normal/net/dev"},
                      // A /proc/net/dev that would fail shows that HOST_PROC is read instead.
                      counterSource{"HostProcOverProcNetDev", true,
                                    "hostproc-malformed-counter/net/dev"}),
    [](const auto& info) { return info.param.name; });

TEST_F(Network, MalformedCountersFallBackToIfconfigAndSs) {
  RunResult r = run(
      {.env = {{"HOST_PROC", fixture("hostproc-malformed-counter")}}, .tools = fallbackTools()});
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, kOkHead);
  EXPECT_EQ(maskTimes(a.body), networkBody({{0, "eth0", 112069856, 2706245, 7, 5},
                                            {1, "lo", 11840, 11841, 2, 100},
                                            {2, "wlan0", 0, 0, 0, 0}}));
  EXPECT_EQ(schemaViolation(a.body, "PerformanceNetwork"), std::nullopt);
  EXPECT_THAT(r.calls.at("ifconfig"), ElementsAre("-a"));
  EXPECT_THAT(r.calls.at("ss"), ElementsAre("-autn"));
}

TEST_F(Network, FallbackWithoutIfconfigFails) {
  KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSpawnErrors);
  // Nothing on the search path but the fake ss.
  RunResult r = run(
      {.env = {{"HOST_PROC", fixture("hostproc-malformed-counter")}, {"PATH", dir.file("none")}},
       .tools = {{"ss", fallbackTools().at("ss")}}});
  Answer a = splitAnswer(r.out);
  // The code keeps its trailing blank in the body; the header value loses it.
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: Error in executing command(ifconfig -a)\r\n"
            "X-Request-Id: n1\r\n");
  EXPECT_THAT(a.body, StartsWith("Error in executing command(ifconfig -a) \n"));
  EXPECT_THAT(a.body, EndsWith("\"ifconfig\": no such program in the search path\n"));
  EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to fetch Data Unable to process Request Error in "
                               "executing command(ifconfig -a) \n"));
  EXPECT_THAT(r.calls.at("ss"), IsEmpty());
}

}  // namespace
}  // namespace kelvane::e2e
