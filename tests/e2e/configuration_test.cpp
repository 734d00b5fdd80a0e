// The configuration route merges the request body into the configuration file, or leaves the
// file exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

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
  // No temporary file is left beside it.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace kelvane::e2e
