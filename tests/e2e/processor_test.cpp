// The processor routes sample this machine's /proc/stat over their two-second window, so only
// the form of their answers can be checked; each sampling run costs that window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "e2e/plugin_helpers.h"
#include "json/decode.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The core lines of this machine's /proc/stat, in order.
std::vector<std::string> machineCores() {
  std::ifstream stat("/proc/stat");
  std::vector<std::string> names;
  for (std::string name, rest; stat >> name && std::getline(stat, rest);) {
    if (!name.starts_with("cpu")) break;
    if (name != "cpu") names.push_back(name);
  }
  return names;
}

class ProcessorRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("cfg.json",
              R"({"pluginPath": {"processorIndex": "/performance/processor/{index}"}})");
    // A listing of six processes, given only for the arguments the collector passes.
    mkdir(dir.file("bin").c_str(), 0755);
    dir.writeExecutable("bin/ps",
                        std::string("#!/bin/sh\n"
                                    "[ \"$*\" = \"-A --no-headers\" ] || { echo \"args: $*\" >&2; "
                                    "exit 2; }\n"
                                    "exec cat '") +
                            KELVANE_FIXTURES + "/ps-A-no-headers.txt'\n");
  }
  RunResult run(const std::string& path, const std::string& id) {
    RunResult r = runPlugin(getRequest(path, id),
                            {.args = {dir.file("cfg.json")},
                             .env = {{"PATH", dir.file("bin") + ":" + std::getenv("PATH")}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  static std::string okHead(const std::string& id) {
    return "HTTP/1.1 200 OK\r\n"
           "Connection: close\r\n"
           "Content-Type: text/json\r\n"
           "Kavrin-Plugin-Broker-Path: /performanceProcessor\r\n"
           "Kavrin-Plugin-Persist-Data: true\r\n"
           "X-Request-Id: " +
           id + "\r\n";
  }
  TempDir dir;
};

// Every percentage is a number from 0 to 100 written with at most two decimals.
void expectTruncatedPercentages(const std::string& body) {
  std::regex percent(R"re("percent\w+": ([^,\n]*))re");
  int seen = 0;
  for (std::sregex_iterator it(body.begin(), body.end(), percent), end; it != end; ++it, ++seen) {
    std::string value = (*it)[1];
    EXPECT_TRUE(std::regex_match(value, std::regex(R"(\d{1,3}(\.\d{1,2})?)"))) << value;
    EXPECT_LE(std::stod(value), 100) << value;
  }
  EXPECT_GT(seen, 0);
}

TEST_F(ProcessorRoutes, AllCoresOfThisMachine) {
  const auto cores = machineCores();
  ASSERT_FALSE(cores.empty());
  RunResult r = run("/performance/processor", "p1");
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, okHead("p1"));
  auto doc = json::ParseDocument(a.body);
  ASSERT_TRUE(doc) << a.body;
  EXPECT_EQ(doc->at("name"), "cpu");
  EXPECT_EQ(doc->at("type"), "performanceProcessors");
  EXPECT_EQ(doc->at("metric").at("numOfProcesses"), 6);
  ASSERT_EQ(doc->at("cpus").size(), 1u);
  const auto& p = doc->at("cpus").at(0);
  EXPECT_EQ(p.at("name"), "cpu");
  EXPECT_EQ(p.at("numOfCores"), cores.size());
  ASSERT_EQ(p.at("cores").size(), cores.size());
  for (size_t i = 0; i < cores.size(); ++i) {
    EXPECT_EQ(p.at("cores").at(i).at("name"), cores[i]);
    EXPECT_EQ(p.at("cores").at(i).at("index"), i);
  }
  expectTruncatedPercentages(a.body);
}

TEST_F(ProcessorRoutes, FirstCoreByIndex) {
  const auto cores = machineCores();
  RunResult r = run("/performance/processor/0", "i0");
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, okHead("i0"));
  auto doc = json::ParseDocument(a.body);
  ASSERT_TRUE(doc) << a.body;
  EXPECT_EQ(doc->at("name"), "cpu");
  EXPECT_EQ(doc->at("metric").at("numOfProcesses"), 6);
  const auto& p = doc->at("cpus").at(0);
  EXPECT_EQ(p.at("numOfCores"), cores.size());
  ASSERT_EQ(p.at("cores").size(), 1u);
  EXPECT_EQ(p.at("cores").at(0).at("name"), "cpu0");
  EXPECT_EQ(p.at("cores").at(0).at("index"), 0);
  expectTruncatedPercentages(a.body);
}

TEST_F(ProcessorRoutes, CoreThatDoesNotExist) {
  RunResult r = run("/performance/processor/" + std::to_string(machineCores().size() + 1000), "i9");
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"
            "X-Request-Id: i9\r\n");
  EXPECT_THAT(a.body, StartsWith("ErrPluginMsgListener"));
  EXPECT_THAT(a.body, HasSubstr("ErrPluginService"));
  EXPECT_THAT(a.body, HasSubstr("InvalidProcessorIndex"));
}

TEST_F(ProcessorRoutes, IndexThatIsNotANumber) {
  RunResult r = run("/performance/processor/x", "ix");
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: InvalidProcessorIndex\r\n"
            "X-Request-Id: ix\r\n");
  EXPECT_THAT(a.body, StartsWith("InvalidProcessorIndex"));
  EXPECT_THAT(a.body, Not(HasSubstr("ErrPluginService")));
}

}  // namespace
}  // namespace kelvane::e2e
