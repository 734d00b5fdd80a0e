// The performance collection through the binary. Processor, memory and network figures are this
// machine's own, so only their presence is checked; the storage tool is a fake first on the
// search path: quiet, failing, or hanging far beyond the time limit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string kHead =
    "HTTP/1.1 200 OK\r\n"
    "Connection: close\r\n"
    "Content-Type: text/json\r\n"
    "Kavrin-Plugin-Broker-Path: /performanceCollection\r\n"
    "Kavrin-Plugin-Persist-Data: true\r\n"
    "X-Request-Id: co-1\r\n";

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class Collection : public ::testing::Test {
 protected:
  void SetUp() override { dir.writeExecutable("free", "#!/bin/sh\nexit 0\n"); }
  // The collection has no default path: the configuration names it.
  RunResult run(const std::string& limit = "") {
    dir.write("cfg.json", R"({"pluginPath": {"performanceCollection": "/performance/collection"})" +
                              limit + "}");
    RunResult r = runPlugin(getRequest("/performance/collection", "co-1"),
                            {.args = {dir.file("cfg.json")},
                             .cwd = dir.path(),
                             .env = {{"PATH", dir.path() + ":" + std::getenv("PATH")}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  // The answer's JSON; the whole of standard output must be that one answer.
  static nlohmann::json body(const RunResult& r) {
    Answer a = splitAnswer(r.out);
    EXPECT_EQ(a.head, kHead);
    EXPECT_EQ(count(r.out, "HTTP/1.1"), 1u);
    EXPECT_EQ(schemaViolation(a.body, "PerformanceCollection"), std::nullopt);
    return nlohmann::json::parse(a.body);
  }
  static void expectEmptyExtras(const nlohmann::json& b) {
    EXPECT_EQ(b.at("createdBy"), "/kavrin/agent/plugin/performance");
    EXPECT_EQ(b.at("name"), "performanceCollection");
    EXPECT_EQ(b.at("type"), "performanceCollection");
    EXPECT_TRUE(b.at("processes").is_null());
    EXPECT_EQ(b.at("pagingfile").at("name"), "");
    EXPECT_TRUE(b.at("pagingfile").at("pagingFiles").is_null());
    EXPECT_EQ(b.at("system").at("createTimeUTC"), "0001-01-01T00:00:00Z");
    EXPECT_EQ(b.at("system").at("systemUpTime"), 0);
  }
  TempDir dir;
};

TEST_F(Collection, EveryPartArrives) {
  dir.writeExecutable("lsblk", "#!/bin/sh\nexit 0\n");  // a machine without disks
  RunResult r = run();
  auto b = body(r);
  for (const char* part : {"processors", "memory", "storages", "network"}) {
    ASSERT_EQ(b.at(part).size(), 1u) << part;
  }
  EXPECT_EQ(b.at("memory")[0].at("name"), "memory");
  EXPECT_EQ(b.at("network")[0].at("name"), "network");
  EXPECT_EQ(b.at("storages")[0].at("name"), "storage");
  EXPECT_EQ(b.at("processors")[0].at("name"), "cpu");
  expectEmptyExtras(b);
  EXPECT_THAT(r.err, Not(HasSubstr("ERROR")));
}

TEST_F(Collection, AFailingPartIsLeftEmptyAndLogged) {
  dir.writeExecutable("lsblk", "#!/bin/sh\necho 'lsblk: cannot read sysfs' >&2\nexit 32\n");
  RunResult r = run();
  auto b = body(r);
  EXPECT_TRUE(b.at("storages").is_array());
  EXPECT_TRUE(b.at("storages").empty());
  EXPECT_EQ(b.at("memory").size(), 1u);
  expectEmptyExtras(b);
  EXPECT_EQ(count(r.err, "ERROR"), 1u) << r.err;
  EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to fetch Data PerformanceCollection: Failed to "
                               "collect storage info. Error ErrPluginService\n"));
}

// The storage tool hangs for 25 s under a 2 s limit: the answer goes out at the limit without
// storage, and the process ends at once, ending the tool with it.
TEST_F(Collection, AHangingToolEndsWithTheRunAtTheLimit) {
  dir.writeExecutable("lsblk",
                      "#!/bin/sh\necho $$ > \"" + dir.file("lsblk.pid") + "\"\nexec sleep 25\n");
  RunResult r = run(R"(, "perfCollectionTimeoutSeconds": 2)");
  std::string pid = dir.read("lsblk.pid");
  ASSERT_FALSE(pid.empty()) << "the tool never ran";
  // Well before its 25 s: the answer did not wait for it, and it did not outlive the run.
  EXPECT_THAT(survivorsWorkingIn(dir.path()), IsEmpty());

  auto b = body(r);
  EXPECT_TRUE(b.at("storages").is_array());
  EXPECT_TRUE(b.at("storages").empty());
  EXPECT_EQ(b.at("memory").size(), 1u);
  EXPECT_EQ(b.at("network").size(), 1u);
  expectEmptyExtras(b);
  EXPECT_EQ(count(r.err,
                  "ERROR  Unable to fetch Data PerformanceCollection timedout after 2 "
                  "seconds \n"),
            1u)
      << r.err;
}

}  // namespace
}  // namespace kelvane::e2e
