// The network route: counters from HOST_PROC's net/dev, or ifconfig and ss when that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;



// Every time stamp must be UTC; the values themselves differ from run to run.
std::string maskTimes(const std::string& body) {
  static const std::regex time(R"("createTimeUTC": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,9})?Z")");
  return std::regex_replace(body, time, R"("createTimeUTC": "T")");
}

struct iface {
  int index;
  std::string name;
  long long received, transmitted, txQueue, rxQueue;
};

std::string networkBody(const std::vector<iface>& interfaces) {
  std::string s =
      "{\n"
      "   \"createTimeUTC\": \"T\",\n"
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
         "         \"createTimeUTC\": \"T\",\n"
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

// What this machine says about an interface; only used for the interfaces that may exist here.
int osIndex(const std::string& name) { return static_cast<int>(if_nametoindex(name.c_str())); }
long long osTxQueue(const std::string& name) {
  std::ifstream in("/sys/class/net/" + name + "/tx_queue_len");
  long long v = 0;
  return in >> v ? v : 0;
}

class Network : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("cfg.json", "{}");
    std::filesystem::create_directory(dir.file("bin"));
  }
  // A fake tool in dir/bin that prints a fixture.
  void fakeTool(const std::string& name, const std::string& fixtureName) {
    dir.writeExecutable("bin/" + name, "#!/bin/sh\nexec /bin/cat '" + fixture(fixtureName) + "'\n");
  }
  RunResult run(std::map<std::string, std::string> env) {
    RunResult r = runPlugin(getRequest("/performance/network", "n1"),
                            {.args = {dir.file("cfg.json")}, .env = std::move(env)});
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

TEST_F(Network, CountersFromHostProcInFileOrder) {
  // Copied so that the directory is one the test made, not the source tree.
  std::filesystem::create_directories(dir.file("proc/net"));
  std::filesystem::copy_file(fixture("hostproc-normal/net/dev"), dir.file("proc/net/dev"));
  // ifconfig and ss would answer differently: they must not be asked.
  fakeTool("ifconfig", "ifconfig-a-old-style.txt");
  fakeTool("ss", "ss-autn-two-sockets-one-address.txt");
  RunResult r =
      run({{"HOST_PROC", dir.file("proc")}, {"PATH", dir.file("bin") + ":" + std::getenv("PATH")}});
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, kOkHead);
  if (osIndex("lo") != 0) {
    EXPECT_EQ(osIndex("lo"), 1);
  }
  EXPECT_EQ(maskTimes(a.body),
            networkBody({{osIndex("lo"), "lo", 123456, 654321, osTxQueue("lo"), 0},
                         {osIndex("eth0"), "eth0", 9876543210, 1234567890, osTxQueue("eth0"), 0},
                         {0, "kvnone0", 5, 7, 0, 0}}));
}

TEST_F(Network, MalformedCountersFallBackToIfconfigAndSs) {
  fakeTool("ifconfig", "ifconfig-a-old-style.txt");
  fakeTool("ss", "ss-autn-two-sockets-one-address.txt");
  RunResult r = run({{"HOST_PROC", fixture("hostproc-malformed-counter")},
                     {"PATH", dir.file("bin") + ":" + std::getenv("PATH")}});
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, kOkHead);
  EXPECT_EQ(maskTimes(a.body), networkBody({{0, "eth0", 112069856, 2706245, 7, 5},
                                            {1, "lo", 11840, 11841, 2, 100},
                                            {2, "wlan0", 0, 0, 0, 0}}));
}

TEST_F(Network, FallbackWithoutIfconfigFails) {
  fakeTool("ss", "ss-autn-two-sockets-one-address.txt");
  RunResult r =
      run({{"HOST_PROC", fixture("hostproc-malformed-counter")}, {"PATH", dir.file("bin")}});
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
}

}  // namespace
}  // namespace kelvane::e2e
