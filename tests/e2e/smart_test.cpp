// The SMART routes on a fixture drive list laid over its fixed path, with a fake smartctl that
// answers from captured outputs of a SATA, a SAS, an NVMe drive and one without SMART.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"
#include "support/emulation.h"
#include "support/refuseClone3.h"

namespace kelvane::e2e {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Absolute and not set in cfg.json, so a test either lays its own list over this path or needs the
// path to be absent.
const char* const kDriveList = "/opt/Morvath/tmptools/SMART/smartctl_drives";

ToolAnswer printed(const std::string& fixtureName) { return {readFixture(fixtureName)}; }
// Silent on both streams, so the exit status is all the caller can go by.
ToolAnswer exited(int status) { return {"", "", status}; }

class SmartRoutes : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVANE_NEED_PRIVATE_NAMESPACES();
    dir.write("cfg.json", R"({"logLevel":"debug",
      "pluginPath": {"smartRaid": "/performance/smart",
                     "smartRaidShortTest": "/performance/smart/shorttest"},
      "urlSuffix": {"smartRaid": "/smartRaid", "smartRaidShortTest": "/smartRaidShortTest"}})");
  }
  RunResult run(const std::string& path, FakeTool smartctl, const std::string& driveList) {
    dir.write("smartctl_drives", driveList);
    RunResult r =
        runPlugin(getRequest(path, "sm-1"), {.args = {dir.file("cfg.json")},
                                             .tools = {{"smartctl", std::move(smartctl)}},
                                             .files = {{kDriveList, dir.file("smartctl_drives")}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

TEST_F(SmartRoutes, AnswersTheListedDrivesByteForByte) {
  // The metacharacters are a shell's, and no shell may see them: the first line names the
  // drive "/dev/sdx;", the second one a drive smartctl identifies, whose name would run touch
  // in a shell.
  std::string touched = dir.file("touched");
  // ${IFS} takes the place of a space, so the list line still splits into one drive name, while a
  // shell would expand it and run touch with the path.
  std::string sneaky = "/dev/sdy;touch${IFS}" + touched;
  // Keys are the whole argument line. Each identified drive is asked three times: -i, -A -q
  // silent, then -A. The silent statuses differ (64, 0, 16, 100), and the full -A is answered
  // after each of them. No key exists for "/dev/sdx;", so that drive fails at -i.
  FakeTool smartctl{.byArgs = {
                        {"-i -d sat /dev/sda", printed("smartctl-i-sata.txt")},
                        {"-A -q silent -d sat /dev/sda", exited(64)},
                        {"-A -d sat /dev/sda", printed("smartctl-A-sata.txt")},
                        {"-i /dev/sdb", printed("smartctl-i-sas.txt")},
                        {"-A -q silent /dev/sdb", exited(0)},
                        {"-A /dev/sdb", printed("smartctl-A-sas.txt")},
                        {"-i -d nvme /dev/nvme0", printed("smartctl-i-nvme.txt")},
                        {"-A -q silent -d nvme /dev/nvme0", exited(16)},
                        {"-A -d nvme /dev/nvme0", printed("smartctl-A-nvme.txt")},
                        {"-i /dev/sdc", printed("smartctl-i-no-smart.txt")},
                        {"-A -q silent /dev/sdc", exited(100)},
                        {"-A /dev/sdc", {"", "SMART support is: Unavailable\n", 4}},
                        {"-i " + sneaky, printed("smartctl-i-sata.txt")},
                        {"-A -q silent " + sneaky, exited(0)},
                        {"-A " + sneaky, printed("smartctl-A-cut-off.txt")},
                    }};
  // The first line ends in \r\n while its keys end in plain /dev/sda, so a carriage return left on
  // the name would match no answer.
  RunResult r = run("/performance/smart", smartctl,
                    "smartctl -a -d sat /dev/sda\r\n"
                    "smartctl -a /dev/sdb\n"
                    "smartctl -a -d nvme /dev/nvme0\n"
                    "smartctl -a /dev/sdc\n"
                    "smartctl -a /dev/sdx; touch " +
                        touched +
                        "\n"
                        "smartctl -a " +
                        sneaky + "\n");
  std::string answer = maskTimes(r.out);
  // The sneaky drive's name carries the temporary folder, which changes from run to run:
  // "touch${IFS}" + dir + "/touched" becomes "touch${IFS}<dir>/touched". Searching from the start
  // each time ends because "<dir>" doesn't contain the path.
  for (size_t at; (at = answer.find(dir.path())) != std::string::npos;) {
    answer.replace(at, dir.path().size(), "<dir>");
  }
  EXPECT_EQ(answer, readFixture("smart-answer-four-drives.http")) << r.err;
  // Checks the body as it was sent, before times and folder are masked.
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "SMARTRaidData"), std::nullopt);
  // Either of the last two list lines would have created this file had a shell read it.
  EXPECT_FALSE(std::filesystem::exists(touched));
  EXPECT_THAT(r.calls.at("smartctl"), Contains("-i /dev/sdx;"));
  // The name got past -i in one piece and was used unchanged for the next step.
  EXPECT_THAT(r.calls.at("smartctl"), Contains("-A -q silent " + sneaky));
  // A drive that fails is logged with its full list line, and the others are still answered.
  EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to fetch Data Error in getting Smart info for value "
                               "smartctl -a /dev/sdx; touch " +
                               touched + " and Error fake smartctl: no answer for: -i /dev/sdx;"));
}

TEST_F(SmartRoutes, MissingDriveListAnswersNothingUnderTheRoutesOwnKey) {
  struct routeCase {
    const char* path;
    const char* broker;
  };
  // Nothing is laid over the path here, so a real list on the machine would be read and change the
  // answer.
  if (std::filesystem::exists(kDriveList)) GTEST_SKIP() << "this machine has a drive list";
  for (const auto& c : {routeCase{"/performance/smart", "/smartRaid"},
                        routeCase{"/performance/smart/shorttest", "/smartRaidShortTest"}}) {
    // Calls runPlugin directly, since run() would supply a drive list.
    RunResult r = runPlugin(getRequest(c.path, "sm-2"),
                            {.args = {dir.file("cfg.json")}, .tools = {{"smartctl", {}}}});
    EXPECT_EQ(r.out, std::string("HTTP/1.1 204 No Content\r\n"
                                 "Connection: close\r\n"
                                 "Content-Type: text/json\r\n"
                                 "Kavrin-Plugin-Broker-Path: ") +
                         c.broker +
                         "\r\n"
                         "Kavrin-Plugin-Persist-Data: true\r\n"
                         "X-Request-Id: sm-2\r\n"
                         "\r\n")
        << r.err;
    // Stops after "Error open ", leaving the rest of the message uncompared.
    EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to fetch Data Reading smart drives  File "
                                 "/opt/Morvath/tmptools/SMART/smartctl_drives Error open "));
    // With no list there is no drive to ask about, so the tool must not run at all.
    EXPECT_THAT(r.calls.at("smartctl"), IsEmpty());
  }
}

// A test that starts would make the run wait a minute per look at the log; here it cannot
// start, so the drive is reported at once with an empty test result.
TEST_F(SmartRoutes, ShortTestThatCannotStartIsNotAwaited) {
  // Only the start of the test fails; identity, attributes and health are still answered, so the
  // drive has data to report.
  FakeTool smartctl{.byArgs = {
                        {"-i -d sat /dev/sda", printed("smartctl-i-sata.txt")},
                        {"-t short -d sat /dev/sda", {"", "Device busy\n", 4}},
                        {"-A -d sat /dev/sda", printed("smartctl-A-sata.txt")},
                        {"-H -d sat /dev/sda", printed("smartctl-H-sata.txt")},
                    }};
  RunResult r = run("/performance/smart/shorttest", smartctl, "smartctl -a -d sat /dev/sda\n");
  EXPECT_EQ(maskTimes(r.out), readFixture("smart-shorttest-answer-not-started.http")) << r.err;
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "SMARTRaidShortTestData"), std::nullopt);
  // ElementsAre fixes both order and number: a look at the test log would show up as a fifth call.
  EXPECT_THAT(r.calls.at("smartctl"), ElementsAre("-i -d sat /dev/sda", "-t short -d sat /dev/sda",
                                                  "-A -d sat /dev/sda", "-H -d sat /dev/sda"));
}

// The drives of a list are asked side by side. A drive that answers late is still answered, and
// logged, in its place in the list: the answer and the log lines are those of a run whose
// threads cannot start, which asks one drive after the other. A drive whose run had no answer
// in time (1 s here) is asked nothing more.
class SideBySideDrives : public SmartRoutes {
 protected:
  // The fake smartctl behind a front that first waits as the case says for the arguments.
  RunOptions options(const std::string& waits) {
    std::filesystem::create_directories(dir.file("front"));
    dir.writeFakeTool("answers", kAnswers);
    dir.writeExecutable("front/smartctl", "#!/bin/sh\ncase \"$*\" in\n" + waits + "esac\nexec " +
                                              dir.file("answers") + " \"$@\"\n");
    dir.write("cfg.json", R"({"logLevel":"debug", "commandTimeoutSeconds": 1,
      "pluginPath": {"smartRaid": "/performance/smart"}})");
    dir.write("smartctl_drives", kList);
    return {.args = {dir.file("cfg.json")},
            .env = {{"PATH", dir.file("front") + ":" + std::getenv("PATH")}},
            .files = {{kDriveList, dir.file("smartctl_drives")}}};
  }

  // Without the time stamp that starts each line.
  static std::vector<std::string> logLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
      size_t second = line.find(' ', line.find(' ') + 1);
      lines.push_back(second == std::string::npos ? line : line.substr(second));
    }
    return lines;
  }

  static inline const std::string kList =
      "smartctl -a /dev/sda\n"  // answers last
      "smartctl -a /dev/sdq\n"  // cannot be identified, late
      "smartctl -a /dev/sdb\n"
      "smartctl -a\n"  // names no drive
      "smartctl -a /dev/sdr\n"
      "smartctl -a /dev/sdc\n";
  static inline const FakeTool kAnswers{.byArgs = {
                                            {"-i /dev/sda", printed("smartctl-i-sata.txt")},
                                            {"-A -q silent /dev/sda", exited(0)},
                                            {"-A /dev/sda", printed("smartctl-A-sata.txt")},
                                            {"-i /dev/sdb", printed("smartctl-i-sas.txt")},
                                            {"-A -q silent /dev/sdb", exited(64)},
                                            {"-A /dev/sdb", printed("smartctl-A-sas.txt")},
                                            {"-i /dev/sdc", printed("smartctl-i-no-smart.txt")},
                                            {"-A -q silent /dev/sdc", exited(4)},
                                            {"-A /dev/sdc", printed("smartctl-A-cut-off.txt")},
                                        }};
};

TEST_F(SideBySideDrives, AnswerAndLogLinesAreThoseOfOneDriveAfterTheOther) {
  RunOptions late = options(
      "  *sda) sleep 0.3 ;;\n"
      "  *sdq) sleep 0.2 ;;\n"
      "  *sdb) sleep 0.1 ;;\n");
  RunResult r = runPlugin(getRequest("/performance/smart", "sd-1"), late);
  ASSERT_EQ(r.status, 0) << r.err;
  auto answer = splitAnswer(r.out).body;
  std::vector<std::string> names;
  for (size_t at = 0; (at = answer.find("\"deviceName\": \"", at)) != std::string::npos;) {
    at += 15;
    names.push_back(answer.substr(at, answer.find('"', at) - at));
  }
  EXPECT_THAT(names, ElementsAre("/dev/sda", "/dev/sdb", "/dev/sdc"));
  std::vector<std::string> left;
  for (const auto& line : logLines(r.err)) {
    size_t at = line.find("Error in getting Smart info for value ");
    if (at != std::string::npos)
      left.push_back(line.substr(at + 38, line.find(" and Error") - at - 38));
  }
  EXPECT_THAT(left, ElementsAre("smartctl -a /dev/sdq", "smartctl -a", "smartctl -a /dev/sdr"));

  // Where clone3 is refused no thread starts, and the drives are asked one after the other.
  if (!kelvane::testing::Clone3RefusalTakes()) {
    KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSeccompFilters);
  }
  RunOptions inTurn = late;
  dir.writeExecutable("in-turn", "#!/bin/sh\nexec " + shellCommand({KELVANE_DENY_CLONE3}) + " " +
                                     pluginShellCommand() + " \"$@\"\n");
  inTurn.binary = dir.file("in-turn");
  RunResult serial = runPlugin(getRequest("/performance/smart", "sd-1"), inTurn);
  EXPECT_EQ(maskTimes(r.out), maskTimes(serial.out));
  EXPECT_EQ(logLines(r.err), logLines(serial.err));
}

TEST_F(SideBySideDrives, ADriveWithoutAnAnswerInTimeIsAskedNothingMore) {
  RunOptions hung = options(
      "  '-A -q silent /dev/sdb') exec sleep 1000 ;;\n"
      "  '-i /dev/sdc') exec sleep 1000 ;;\n");
  RunResult r = runPlugin(getRequest("/performance/smart", "sd-2"), hung);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> calls = dir.calls("answers");
  EXPECT_THAT(calls, Contains("-A /dev/sda"));
  EXPECT_THAT(calls, ::testing::Not(Contains("-A /dev/sdb")));
  // Still in the answer, with what it told before it hung.
  EXPECT_THAT(r.out, HasSubstr("\"deviceName\": \"/dev/sdb\""));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("\"deviceName\": \"/dev/sdc\"")));
  EXPECT_THAT(r.err, HasSubstr("Error in getting Smart info for value smartctl -a /dev/sdc and "
                               "Error smartctl: no answer within 1 s"));
}

}  // namespace
}  // namespace kelvane::e2e
