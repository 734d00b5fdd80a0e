// The built plug-in, driven through its standard streams.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The two suffixes come back as broker path headers: the paging file test expects
// /performancePagingFile and the repair test /repair. Memory has no path here, so its test runs
// without this configuration.
const std::string kConfig = R"({
  "pluginPath": {
    "pagingfile": "/performance/pagingfile",
    "configuration": "/performance/configuration",
    "processorIndex": "/performance/processor/{index}",
    "perfCounterRepair": "/performance/counter/repair",
    "togglePerformanceCounter": "/performance/counter/toggle",
    "genericPerformanceCounter": "/performance/counter/generic"
  },
  "urlSuffix": {"pagingFile": "/performancePagingFile", "perfRepair": "/repair"},
  "maxProcess": 10
})";

// Runs the plug-in with a configuration file in a fresh directory for each test. No file is laid
// over a real path, so these tests need no private namespace and have no skip.
class Plugin : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("cfg.json", kConfig); }
  RunResult run(const std::string& request) {
    RunResult r = runPlugin(request, {.args = {dir.file("cfg.json")}});
    // Holds for the 404 and 500 answers as well: the error travels in the answer, not in the exit
    // status. The log is printed on failure because it tells what went wrong.
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

TEST_F(Plugin, UnknownPathIsAnswered404WithExactBytes) {
  RunResult r = run(getRequest("/no/such/route", "T-1"));
  // The whole output is compared, so the test also fixes that the error text ends without a line
  // end, unlike the JSON bodies below.
  EXPECT_EQ(r.out,
            "HTTP/1.1 404 Not Found\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrInvalidPluginPath\r\n"
            "X-Request-Id: T-1\r\n"
            "\r\n"
            "ErrInvalidPluginPath");
  EXPECT_THAT(r.err,
              HasSubstr("Unable to fetch Data Unable to process Request ErrInvalidPluginPath"));
}

TEST_F(Plugin, UnreadableRequestsAreAnswered500) {
  // One input ends before any request line, the other has a complete line that is not HTTP.
  // Neither yields a transaction id, so the header is still written, with nothing after its colon
  // and space.
  for (const std::string& input : {std::string(), std::string("NOT HTTP AT ALL\r\n\r\n")}) {
    RunResult r = run(input);
    Answer a = splitAnswer(r.out);
    EXPECT_EQ(a.head,
              "HTTP/1.1 500 Internal Server Error\r\n"
              "Connection: close\r\n"
              "Content-Type: text/plain\r\n"
              "Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"
              "X-Request-Id: \r\n")
        << input;
    // Only the start of the body is compared, as what follows the code differs with the cause.
    EXPECT_THAT(a.body, StartsWith("ErrPluginMsgListener\n\t\t"));
  }
}

TEST_F(Plugin, PagingFileAnswersTheEmptyRecord) {
  RunResult r = run(getRequest("/performance/pagingfile", "abc"));
  // Nothing in this record depends on the clock or the machine: the creation time is the zero time
  // and the list is null, not an empty array. That is why the bytes can be compared without
  // masking.
  EXPECT_EQ(r.out,
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Broker-Path: /performancePagingFile\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: abc\r\n"
            "\r\n"
            "{\n"
            "   \"endpointID\": \"\",\n"
            "   \"partnerID\": \"\",\n"
            "   \"clientID\": \"\",\n"
            "   \"siteID\": \"\",\n"
            "   \"name\": \"\",\n"
            "   \"createTimeUTC\": \"0001-01-01T00:00:00Z\",\n"
            "   \"createdBy\": \"\",\n"
            "   \"metric\": {\n"
            "      \"percentUsage\": 0,\n"
            "      \"percentPeakUsage\": 0\n"
            "   },\n"
            "   \"pagingFiles\": null\n"
            "}\n");
  // Checks that the schema accepts the null list and the empty strings as well.
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PagingFiles"), std::nullopt);
}

TEST_F(Plugin, MissingTransactionHeaderGivesAnEmptyOne) {
  RunResult r = run(getRequest("/performance/counter/toggle"));
  // The output stops at the blank line, as a 204 answer has no body. The request has no id, yet
  // the answer still has the id header, and it carries no broker path.
  EXPECT_EQ(r.out,
            "HTTP/1.1 204 No Content\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: \r\n"
            "\r\n");
}

TEST_F(Plugin, RepairAnswersTheJsonOfAnEmptyText) {
  RunResult r = run(getRequest("/performance/counter/repair", "r1"));
  // An empty text encoded as JSON is a pair of quotes, so the body is not empty and the status is
  // 200, where toggling gives 204.
  EXPECT_EQ(r.out,
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Broker-Path: /repair\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: r1\r\n"
            "\r\n"
            "\"\"\n");
}

TEST_F(Plugin, StartsWithAnInfoLineOnStandardError) {
  RunResult r = run(getRequest("/performance/pagingfile"));
  // The source line is matched as any number, so edits to the listener do not break the test.
  // Searching instead of matching the whole text lets more log lines follow this one.
  std::regex line(
      R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6} \S+ KELVANE kelvane routes/listener\.cpp:\d+: INFO   Starting KELVANE\n)");
  EXPECT_TRUE(std::regex_search(r.err, line)) << r.err;
}

TEST(PluginWithoutConfig, LogsTheFallbackAndServesMemory) {
  TempDir dir;
  // No argument names a configuration and the working directory is empty, so the plug-in has to
  // fall back to its defaults, which also supply the memory path.
  RunResult r = runPlugin(getRequest("/performance/memory", "m"), {.cwd = dir.path()});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to Parse Data Cannot read config file, using default "
                               "values : ErrPerfPluginConfig\n"));
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Broker-Path: /performanceMemory\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: m\r\n");
  // The values are those of the machine running the test, so only the fixed parts of the record
  // are compared.
  EXPECT_THAT(a.body, StartsWith("{\n   \"createTimeUTC\": \""));
  EXPECT_THAT(a.body, HasSubstr("\"createdBy\": \"/agent/plugin/performance\",\n   \"index\": 0,\n"
                                "   \"name\": \"memory\",\n   \"type\": \"performanceMemory\",\n"));
  EXPECT_THAT(a.body, HasSubstr("\"memorySharedInBytes\": "));
  // Falling back must not leave a configuration file behind in the working directory.
  EXPECT_FALSE(std::filesystem::exists(dir.file("performance_agent_plugin_cfg.json")));
}

TEST(PluginVersion, PrintsCompactMetadata) {
  // With and without a request on standard input the output is the same, so the command does not
  // serve the request.
  for (const std::string& input : {std::string(), getRequest("/performance/memory")}) {
    RunResult r = runPlugin(input, {.args = {"Version"}});
    EXPECT_EQ(r.status, 0);
    // The raw strings need a delimiter of their own because the pattern itself contains a
    // parenthesis followed by a quote. The whole output has to match, so even a line end after the
    // closing brace would fail. The build hash may be empty, and only the start time may have a
    // fraction or an offset.
    std::regex form(
        R"re(^\{"name":"morvath-kelvane","file_version":"1\.0\.1392\.0",)re"
        R"re("product_version":"1\.0\.1392","lastModifiedOn":"0001-01-01T00:00:00Z",)re"
        R"re("build_sha":"[0-9a-f]*","compiled_on":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ",)re"
        R"re("running_since":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)"\}$)re");
    EXPECT_TRUE(std::regex_match(r.out, form)) << r.out;
  }
}

TEST(PluginCommandLine, HelpCommandAndFlagListTheVersionCommand) {
  // All four spellings must print the help on standard output and end with status 0, with nothing
  // on standard input.
  for (const char* arg : {"help", "h", "-h", "--help"}) {
    RunResult r = runPlugin("", {.args = {arg}});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, HasSubstr("Version")) << arg;
    EXPECT_THAT(r.out, HasSubstr("Binary Version Information")) << arg;
  }
}

TEST(PluginCommandLine, VersionFlagAndUndefinedFlag) {
  // The flag prints one plain line, whereas the Version command prints JSON.
  RunResult v = runPlugin("", {.args = {"--version"}});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "morvath-kelvane version 1.0.1392\n");
  RunResult bad = runPlugin("", {.args = {"--no-such-flag"}});
  // An unknown flag also ends with status 0; the failure shows only in the texts, with the flag
  // named on standard output and the error logged on standard error.
  EXPECT_EQ(bad.status, 0);
  EXPECT_THAT(bad.out, HasSubstr("--no-such-flag"));
  EXPECT_THAT(bad.err, HasSubstr("Unable to fetch Data Unable to process Request"));
}

}  // namespace
}  // namespace kelvane::e2e
