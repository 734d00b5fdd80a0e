// The configuration route merges the request body into the configuration file, or leaves the
// file exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>
#include <vector>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kCurrent =
    R"({"pluginPath":{"configuration":"/cfg","memory":"/m"},"maxProcess":10,)"
    R"("urlSuffix":{"memory":"/old","network":"/net"},"list":[1,2]})";

std::string post(const std::string& body, const std::string& transactionID = "c1") {
  return "POST /cfg HTTP/1.1\r\nX-Request-Id: " + transactionID +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Merge {
  std::string name;
  std::string body;
  std::string file;  // the file afterwards
};

void PrintTo(const Merge& m, std::ostream* os) { *os << m.name; }

std::set<std::string> names(const std::string& directory) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(directory)) {
    out.insert(e.path().filename().string());
  }
  return out;
}

class ConfigurationRoute : public ::testing::TestWithParam<Merge> {};

TEST_P(ConfigurationRoute, MergesAndAnswersSuccess) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  RunResult r = runPlugin(post(GetParam().body), {.args = {dir.file("cfg.json")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/json\r\n"
            "X-Request-Id: c1\r\n\r\n{\"result\":\"success\"}");
  EXPECT_EQ(dir.read("cfg.json"), GetParam().file);
}

const std::string kHead = "{\n   \"list\": [\n      1,\n      2\n   ],\n";

INSTANTIATE_TEST_SUITE_P(
    Bodies, ConfigurationRoute,
    ::testing::Values(
        Merge{"ReplacesNumber", R"({"maxProcess":20})",
              kHead + "   \"maxProcess\": 20,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"MergesNestedObject", R"({"urlSuffix":{"memory":"/new"}})",
              kHead + "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/new\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"AddsUnknownMemberAndReplacesArray", R"({"extra":{"a":true},"list":[3]})",
              "{\n   \"extra\": {\n      \"a\": true\n   },\n   \"list\": [\n      3\n   ],\n"
              "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
              "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
              "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
              "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"NullRewritesSorted", "null",
              kHead + "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ConfigurationRouteFailures, LeaveTheFileUntouched) {
  struct Case {
    std::string body;
    std::string errorCode;
  } cases[] = {
      {"", "ErrPluginMsgListener"},
      {"[1,2]", "ErrPluginMsgListener"},
      {"{\"a\":1} {\"b\":2}", "ErrPluginMsgListener"},
      {"{\"a\":", "ErrPluginMsgListener"},
      {std::string(20000, '[') + std::string(20000, ']'), "ErrPluginMsgListener"},
      {R"({"pluginPath":"/x"})", "ProcessConfiguration Error : cannot merge"},
      {R"({"urlSuffix":{"memory":"/new"},"pluginPath":7})",
       "ProcessConfiguration Error : cannot merge"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    RunResult r = runPlugin(post(c.body), {.args = {dir.file("cfg.json")}});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n")) << c.body;
    EXPECT_THAT(r.out, HasSubstr("Kavrin-Plugin-Error-Code: " + c.errorCode)) << c.body;
    EXPECT_EQ(dir.read("cfg.json"), kCurrent) << c.body;
  }
}

TEST(ConfigurationRoute, KeepsPermissionsOfTheOldFile) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  chmod(dir.file("cfg.json").c_str(), 0640);
  RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = {dir.file("cfg.json")}});
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n"));
  struct stat st {};
  ASSERT_EQ(stat(dir.file("cfg.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left beside it, only the merges' lock file.
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"cfg.json", "cfg.json.lock"}));
}

// Merges started together each build on the one before: every key lands, and a reader sees a
// whole JSON document at every moment.
TEST(ConfigurationRoute, ConcurrentMergesAllLand) {
  constexpr int kMerges = 20;
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  std::atomic<bool> running{true};
  std::vector<std::string> torn;
  std::thread watcher([&] {
    while (running) {
      std::string seen = dir.read("cfg.json");
      if (!nlohmann::json::accept(seen)) torn.push_back(seen);
    }
  });
  std::vector<std::future<RunResult>> runs;
  for (int i = 0; i < kMerges; ++i) {
    runs.push_back(std::async(std::launch::async, [&, i] {
      return runPlugin(post("{\"key" + std::to_string(i) + "\":" + std::to_string(i) + "}"),
                       {.args = {dir.file("cfg.json")}});
    }));
  }
  for (auto& run : runs) {
    RunResult r = run.get();
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.err;
  }
  running = false;
  watcher.join();
  EXPECT_THAT(torn, ::testing::IsEmpty());
  auto merged = nlohmann::json::parse(dir.read("cfg.json"));
  for (int i = 0; i < kMerges; ++i) {
    EXPECT_EQ(merged.value("key" + std::to_string(i), -1), i) << "key" << i << " was lost";
  }
  EXPECT_EQ(merged.at("maxProcess"), 10);
}

// The disk fills up under the merge (a 16 KiB file system of its own, in a private mount
// namespace): the old file stays as it was, nothing else is left, and the answer is an error.
TEST(ConfigurationRoute, AFullDiskLeavesTheOldFile) {
  if (auto why = privateNamespacesUnavailable()) GTEST_SKIP() << *why;
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  std::filesystem::create_directory(dir.file("disk"));
  dir.write("full-disk.sh",
            "set -e\n"
            "mount -t tmpfs -o size=16k kelvane-full \"$DIR/disk\"\n"
            "cp \"$DIR/cfg.json\" \"$DIR/disk/cfg.json\"\n"
            "set +e\n"
            "\"$BINARY\" \"$DIR/disk/cfg.json\"\n"
            "status=$?\n"
            "cp \"$DIR/disk/cfg.json\" \"$DIR/after.json\"\n"
            "ls -A \"$DIR/disk\" > \"$DIR/left\"\n"
            "exit $status\n");
  dir.writeExecutable("plugin",
                      "#!/bin/sh\nexec unshare -m sh \"" + dir.file("full-disk.sh") + "\"\n");
  RunResult r = runPlugin(
      post("{\"big\":\"" + std::string(64 << 10, 'x') + "\"}"),
      {.binary = dir.file("plugin"), .env = {{"DIR", dir.path()}, {"BINARY", KELVANE_BINARY}}});
  EXPECT_EQ(answerProblems(r, "c1"), "") << r.err;
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n"));
  EXPECT_THAT(r.out, HasSubstr("Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"));
  EXPECT_THAT(r.out, HasSubstr("No space left on device"));
  EXPECT_EQ(dir.read("after.json"), kCurrent);
  EXPECT_EQ(dir.read("left"), "cfg.json\ncfg.json.lock\n");
}

}  // namespace
}  // namespace kelvane::e2e
