// The generic counter route depends on the counter configuration file beside the executable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs a copy of the plug-in from a temporary directory, sends it one GET request and checks the
// raw HTTP answer. SetUp() places the binary and its configuration, then a test puts the counter
// file next to the copy, or leaves it out, before calling run(). A file that reads gives 204, and
// a read error gives 500 with its code in a header.
class GenericCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(KELVANE_BINARY, dir.file("plugin"));
    dir.write("cfg.json",
              R"({"pluginPath":{"genericPerformanceCounter":"/generic"},)"
              R"("urlSuffix":{"genericPerformanceCounter":"/gen"},"logLevel":"debug"})");
  }
  RunResult run() {
    return runPlugin(getRequest("/generic", "g"),
                     {.args = {dir.file("cfg.json")}, .binary = dir.file("plugin")});
  }
  TempDir dir;
};

TEST_F(GenericCounter, AnswersNoContentWhenTheFileReads) {
  // An empty object and one with a performance path must give the same bodiless answer, so the
  // result doesn't depend on the listed counters.
  for (const std::string& content :
       {std::string("{}"),
        std::string(
            R"({"performancePaths":[{"type":"t","path":{"object":"o","counter":"c"}}]})")}) {
    dir.write("performance_perf_counter_cfg.json", content);
    RunResult r = run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "HTTP/1.1 204 No Content\r\nConnection: close\r\nContent-Type: text/json\r\n"
              "Kavrin-Plugin-Broker-Path: /gen\r\nKavrin-Plugin-Persist-Data: true\r\n"
              "X-Request-Id: g\r\n\r\n");
    EXPECT_THAT(r.err, HasSubstr(" g "));
    EXPECT_THAT(r.err, HasSubstr("DEBUG  Generic performance counter data is nil\n"));
  }
}

TEST_F(GenericCounter, FailsWithTheReadError) {
  struct Case {
    const char* content;  // null: no file
    const char* code;
  } cases[] = {
      {nullptr, "JSONFileNotFound"}, {"[1]", "JSONFailedToDeserialize"}, {"", "JSONInvalidStream"}};
  for (const auto& c : cases) {
    // Clears the previous case's file, or the null case would find one if it were moved down;
    // removing a missing file is no error.
    std::filesystem::remove(dir.file("performance_perf_counter_cfg.json"));
    if (c.content) dir.write("performance_perf_counter_cfg.json", c.content);
    RunResult r = run();
    // The failure travels in the HTTP answer, so the process still exits with 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n"));
    EXPECT_THAT(r.out, HasSubstr(std::string("Kavrin-Plugin-Error-Code: ") + c.code + "\r\n"));
  }
}

}  // namespace
}  // namespace kelvane::e2e
