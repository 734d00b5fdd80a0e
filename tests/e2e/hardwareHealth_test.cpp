// The sensors, software-RAID and reboot routes through the binary: fake `sensors`, `uptime`,
// `last` and `date` first on PATH, fixture /proc/mdstat and /proc/uptime in a private mount
// namespace; the answers byte for byte.
#include <gtest/gtest.h>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

// The urlSuffix values come back in the answers' Kavrin-Plugin-Broker-Path header. smartRaid needs
// a suffix here although pluginPath gives it no route: the empty answers of the three routes under
// test carry it instead of their own.
const char* const kConfig = R"({
  "pluginPath": {"sensors": "/performance/sensors", "softwareRaid": "/performance/softwareraid",
                 "rebootData": "/performance/rebootdata"},
  "urlSuffix": {"smartRaid": "/smartRaid", "sensors": "/sensors", "softwareRaid": "/softwareRaid",
                "rebootData": "/rebootData"}})";

// Builds the expected status line and headers in their exact order, up to and including the blank
// line. A 204 is compared with this text alone, so a single body byte after it fails the test; a
// 200 has its JSON appended.
std::string head(const std::string& status, const std::string& brokerPath,
                 const std::string& transactionID) {
  return "HTTP/1.1 " + status +
         "\r\n"
         "Connection: close\r\n"
         "Content-Type: text/json\r\n"
         "Kavrin-Plugin-Broker-Path: " +
         brokerPath +
         "\r\n"
         "Kavrin-Plugin-Persist-Data: true\r\n"
         "X-Request-Id: " +
         transactionID + "\r\n\r\n";
}

// Two chips separated by an empty line, as the fake tool prints them. Core 1 reads 101.0 against a
// critical limit of 100.0 and has the ALARM tail; the second chip has no Core line. The Package id
// 0 and Composite readings are there to be left out of the answer.
const char* const kSensors =
    "coretemp-isa-0000\n"
    "Adapter: ISA adapter\n"
    "Package id 0:  +58.0°C  (high = +80.0°C, crit = +100.0°C)\n"
    "Core 0:        +42.0°C  (high = +80.0°C, crit = +100.0°C)\n"
    "Core 1:       +101.0°C  (high = +80.0°C, crit = +100.0°C)  ALARM (CRIT)\n"
    "\n"
    "nvme-pci-0100\n"
    "Adapter: PCI adapter\n"
    "Composite:    +38.9°C  (low  = -273.1°C, high = +84.8°C)\n";

TEST(SensorsRoute, AnswersTheChipsWithTheirAlarms) {
  TempDir dir;
  dir.write("cfg.json", kConfig);
  // The byArgs key is the argument string the fake tool answers to, so the empty key stands for
  // sensors run without arguments.
  RunResult r = runPlugin(getRequest("/performance/sensors", "s-1"),
                          {.args = {dir.file("cfg.json")},
                           .tools = {{"sensors", {.byArgs = {{"", {.out = kSensors}}}}}}});
  EXPECT_EQ(r.status, 0) << r.err;
  // One entry is recorded per run, holding its arguments: a single empty string means exactly one
  // run with none.
  EXPECT_EQ(r.calls["sensors"], std::vector<std::string>{""});
  // The two timestamps differ from run to run, so they are masked before the byte comparison. Each
  // Core line gives one type entry: @tempVol keeps the two spaces after the reading, and @range
  // takes the rest of the line, for Core 1 including "ALARM (CRIT)", which also fills
  // @alarmStatus. The nvme chip has no such line and gets null, not an empty array.
  EXPECT_EQ(maskTimes(r.out),
            head("200 OK", "/sensors", "s-1") +
                "{\n"
                "   \"lastAccessedDateUTC\": \"<time>\",\n"
                "   \"createTimeUTC\": \"<time>\",\n"
                "   \"createdBy\": \"/agent/plugin/performance\",\n"
                "   \"sensorsInfo\": [\n"
                "      {\n"
                "         \"sensorName\": \"coretemp-isa-0000\",\n"
                "         \"adapter\": \"ISA adapter\",\n"
                "         \"type\": [\n"
                "            {\n"
                "               \"@typeName\": \"Core 0\",\n"
                "               \"@tempVol\": \"+42.0°C  \",\n"
                "               \"@range\": \"(high = +80.0°C, crit = +100.0°C)\",\n"
                "               \"@alarmStatus\": \"\"\n"
                "            },\n"
                "            {\n"
                "               \"@typeName\": \"Core 1\",\n"
                "               \"@tempVol\": \"+101.0°C  \",\n"
                "               \"@range\": \"(high = +80.0°C, crit = +100.0°C)  "
                "ALARM (CRIT)\",\n"
                "               \"@alarmStatus\": \"ALARAM\"\n"
                "            }\n"
                "         ]\n"
                "      },\n"
                "      {\n"
                "         \"sensorName\": \"nvme-pci-0100\",\n"
                "         \"adapter\": \"PCI adapter\",\n"
                "         \"type\": null\n"
                "      }\n"
                "   ]\n"
                "}\n");
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "Sensors"), std::nullopt);
}

// The tool writes only to stderr and exits with 1. The plug-in must still exit with 0 and answer
// 204, leaving the reason to its log.
TEST(SensorsRoute, NoChipIsAnEmptyAnswerUnderTheSmartRaidKey) {
  TempDir dir;
  dir.write("cfg.json", kConfig);
  RunResult r = runPlugin(
      getRequest("/performance/sensors", "s-2"),
      {.args = {dir.file("cfg.json")},
       .tools = {{"sensors",
                  {.byArgs = {{"",
                               {.err = "No sensors found!\nMake sure you loaded all the kernel "
                                       "drivers you need.\nTry sensors-detect to find out which "
                                       "these are.\n",
                                .status = 1}}}}}}});
  EXPECT_EQ(r.status, 0) << r.err;
  // No masking is needed, since an answer without a body holds no times.
  EXPECT_EQ(r.out, head("204 No Content", "/smartRaid", "s-2"));
  EXPECT_NE(r.err.find("lm-sensors missing"), std::string::npos) << r.err;
}

// The answers carry this without the leading "up " and the newline: "3 days, 4 hours, 12 minutes".
const char* const kUptimeP = "up 3 days, 4 hours, 12 minutes\n";

TEST(SoftwareRaidRoute, AnswersTheWholeMdstatWithAFailedMember) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  TempDir dir;
  dir.write("cfg.json", kConfig);
  RunResult r = runPlugin(getRequest("/performance/softwareraid", "m-1"),
                          {.args = {dir.file("cfg.json")},
                           .tools = {{"uptime", {.byArgs = {{"-p", {.out = kUptimeP}}}}}},
                           .files = {{"/proc/mdstat", fixture("mdstat-raid5-degraded.txt")}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      maskTimes(r.out),
      head("200 OK", "/softwareRaid", "m-1") +
          "{\n"
          "   \"status\": 1,\n"
          "   \"rebootCount\": 0,\n"
          "   \"type\": \"mdadm\",\n"
          "   \"uptime\": \"3 days, 4 hours, 12 minutes\",\n"
          "   \"data\": \"Personalities : [raid6] [raid5] [raid4] \\nmd127 : active raid5 "
          "sdd1[3](F) sdc1[1] sdb1[0]\\n      1953257472 blocks super 1.2 level 5, 512k chunk, "
          "algorithm 2 [3/2] [UU_]\\n      bitmap: 2/8 pages [8KB], 65536KB chunk\\n\\nunused "
          "devices: \\u003cnone\\u003e\\n\",\n"
          "   \"lastAccessedDateUTC\": \"<time>\",\n"
          "   \"createTimeUTC\": \"<time>\",\n"
          "   \"createdBy\": \"/agent/plugin/performance\"\n"
          "}\n");
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "SoftwareRaidData"), std::nullopt);
}

TEST(SoftwareRaidRoute, NothingToReportIsAnEmptyAnswerUnderTheSmartRaidKey) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  TempDir dir;
  dir.write("cfg.json", kConfig);
  RunResult r = runPlugin(getRequest("/performance/softwareraid", "m-2"),
                          {.args = {dir.file("cfg.json")},
                           .tools = {{"uptime", {.byArgs = {{"-p", {.out = kUptimeP}}}}}},
                           .files = {{"/proc/mdstat", fixture("mdstat-no-personality.txt")}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, head("204 No Content", "/smartRaid", "m-2"));
  // The fake uptime is ready to answer but must not be run: with nothing to report in mdstat, the
  // route ends before it asks for the up-time.
  EXPECT_TRUE(r.calls["uptime"].empty());
}

// The crash lines of the month `date +%b` names, counted by the real grep and wc.
struct RebootCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
  // letters, digits or underscores.
  std::string name;
  // The first figure is the seconds since boot, the second the idle time summed over the
  // processors.
  std::string uptimeSeconds;  // /proc/uptime
  std::string month;          // what `date +%b` prints
  std::string answer;         // after the head; empty for 204
};
// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const RebootCase& c, std::ostream* os) { *os << c.name; }

class RebootRoute : public ::testing::TestWithParam<RebootCase> {};

// Every case shares one `last` listing and one `uptime -p` text; only /proc/uptime and the month
// differ, so these two alone decide between a count and a 204.
TEST_P(RebootRoute, CountsThisMonthsCrashesAfterARecentStart) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  const RebootCase& c = GetParam();
  TempDir dir;
  dir.write("cfg.json", kConfig);
  dir.write("uptime", c.uptimeSeconds);
  RunResult r = runPlugin(
      getRequest("/performance/rebootdata", "b-1"),
      {.args = {dir.file("cfg.json")},
       .tools = {{"uptime", {.byArgs = {{"-p", {.out = "up 1 hour, 2 minutes\n"}}}}},
                 {"last",
                  {.byArgs = {{"-x", {.out = readFixture("last-x-crash-month-boundary.txt")}}}}},
                 {"date", {.byArgs = {{"+%b", {.out = c.month + "\n"}}}}}},
       .files = {{"/proc/uptime", dir.file("uptime")}}});
  EXPECT_EQ(r.status, 0) << r.err;
  // The 204 cases return here, so they leave open whether `last` was run; only the reporting cases
  // check that, below.
  if (c.answer.empty()) {
    EXPECT_EQ(r.out, head("204 No Content", "/smartRaid", "b-1"));
    return;
  }
  EXPECT_EQ(maskTimes(r.out), head("200 OK", "/rebootData", "b-1") + c.answer);
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "SoftwareRaidData"), std::nullopt);
  EXPECT_EQ(r.calls["last"], std::vector<std::string>{"-x"});
}

// The body for a given number of crashes, with the times already in the masked form that maskTimes
// yields. Unlike the software-RAID answer it has status 0 and no data field, yet both are checked
// against the same SoftwareRaidData schema.
std::string rebootAnswer(int count) {
  return "{\n"
         "   \"status\": 0,\n"
         "   \"rebootCount\": " +
         std::to_string(count) +
         ",\n"
         "   \"type\": \"reboot\",\n"
         "   \"uptime\": \"1 hour, 2 minutes\",\n"
         "   \"lastAccessedDateUTC\": \"<time>\",\n"
         "   \"createTimeUTC\": \"<time>\",\n"
         "   \"createdBy\": \"/agent/plugin/performance\"\n"
         "}\n";
}

// After two days up only the last-day rule may report, and it wants more than ten crashes.
INSTANTIATE_TEST_SUITE_P(
    CrashLines, RebootRoute,
    ::testing::Values(RebootCase{"UpAnHourInMarch", "3600.52 7010.33\n", "Mar", rebootAnswer(3)},
                      RebootCase{"UpAnHourInFebruary", "3600.52 7010.33\n", "Feb", rebootAnswer(2)},
                      RebootCase{"UpAnHourInApril", "3600.52 7010.33\n", "Apr", ""},
                      RebootCase{"UpTwoDaysInMarch", "172800.00 340000.12\n", "Mar", ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane::e2e
