/*
 * Runs shortTestRunner::GetData against a fake machine that holds the drive list, answers smartctl
 * command lines from fixtures and records commands, sleeps and log lines. The run goes from the
 * list to smartctl -i for the drives, then starts a short test on one drive at a time and polls
 * its self-test log, and last reads attributes and health. The tests set up the answers before
 * collect() and then compare both the returned record and the recorded order of events. An answer
 * set later for the same command line replaces the earlier one, which is how single steps are made
 * to fail.
 */
#include "collectors/smart/shortTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "json/serializerJSON.h"

namespace kelvane::collectors::smart {
namespace {

using namespace smarttest;
using std::chrono::seconds;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

// A failed GetData is reported here and comes back as nullptr, the same as a successful run
// without a drive list. Callers therefore check the pointer before they use it, and a test that
// must tell the two apart calls GetData itself.
std::shared_ptr<model::SMARTRaidShortTestData> collect(machine& m) {
  auto record = shortTestRunner{m.deps, *m.log.log}.GetData();
  EXPECT_TRUE(record.has_value());
  return record.value_or(nullptr);
}

// A SATA drive at address whose self-test log reads the given fixtures in turn.
void sataDrive(machine& m, const std::string& address, const std::vector<std::string>& logs) {
  // The address is the whole tail of the command line, with "-d sat" in front of the path when the
  // list line has a type. It has to match the text the runner builds, or the fake has no answer
  // for it.
  m.smartctl("-i " + address, "smartctl-i-sata.txt");
  m.smartctl("-t short " + address, "smartctl-t-short-sata.txt");
  std::vector<env::CommandOutput> outs;
  for (const auto& name : logs) outs.push_back(fixtureOutput(name));
  // One output is used up per read of the log, and the last one keeps being given after that. A
  // single running entry is thus enough to keep a test running for 30 polls.
  m.env().SetCommand("smartctl -l selftest " + address, outs);
  m.smartctl("-A " + address, "smartctl-A-sata.txt");
  m.smartctl("-H " + address, "smartctl-H-sata.txt");
}

const std::string running = "smartctl-l-selftest-sata-running.txt";
const std::string done = "smartctl-l-selftest-sata-done.txt";

TEST(shortTestRunner, WaitsForTheTestThenReportsTheDrive) {
  machine m;
  m.driveList("smartctl -a -d sat /dev/sda\n");
  // Two running entries and one finished entry need three looks at the log, and a sleep comes
  // before each look, so three sleeps are expected below.
  sataDrive(m, "-d sat /dev/sda", {running, running, done});

  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTShortTestData);
  EXPECT_EQ(record->CreatedBy, "/agent/plugin/performance");
  EXPECT_EQ(record->LastAccessedDateUTC, record->CreateTimeUTC);
  ASSERT_THAT(*record->SMARTShortTestData, SizeIs(1));
  const auto& d = record->SMARTShortTestData->front();
  EXPECT_EQ(d.DeviceType, "sat");
  EXPECT_EQ(d.DeviceName, "/dev/sda");
  EXPECT_EQ(d.SerialNumber, "S3Z1NB0K123456A");
  EXPECT_EQ(d.DeviceModel, "KV-SSD 860 500GB");
  EXPECT_EQ(d.FirmwareVersion, "RVT02B6Q");
  EXPECT_EQ(d.HealthStatus, "PASSED");
  EXPECT_EQ(d.SMARTAvailable, "Available");
  EXPECT_EQ(d.SMARTEnabled, "Enabled");
  EXPECT_EQ(d.SMARTTestResults.Status, "Completed without error");
  EXPECT_EQ(d.SMARTTestResults.Remaining, "00%");
  EXPECT_EQ(d.SMARTTestResults.LifeTime, "8124");
  ASSERT_TRUE(d.SMARTAttributes.has_value());
  EXPECT_THAT(*d.SMARTAttributes, SizeIs(15));

  EXPECT_THAT(m.env().slept, ElementsAre(seconds(60), seconds(60), seconds(60)));
  // Commands, sleeps and the opened file share one list, so this pins their order to each other:
  // the first sleep follows the start of the test, and attributes and health are read after the
  // log shows the end. The sleeps are written in nanoseconds here: 60 s is 60000000000.
  EXPECT_THAT(
      m.env().events,
      ElementsAre("open /opt/Morvath/tmptools/SMART/smartctl_drives",
                  "run smartctl -i -d sat /dev/sda", "run smartctl -t short -d sat /dev/sda",
                  "sleep 60000000000", "run smartctl -l selftest -d sat /dev/sda",
                  "sleep 60000000000", "run smartctl -l selftest -d sat /dev/sda",
                  "sleep 60000000000", "run smartctl -l selftest -d sat /dev/sda",
                  "run smartctl -A -d sat /dev/sda", "run smartctl -H -d sat /dev/sda"));

  // The keys are compared as text because their letter case is not uniform: "smarttestresults" is
  // all lower case, "smartAttributes" is not.
  auto json = json::IndentedText(*record);
  ASSERT_TRUE(json.has_value());
  EXPECT_THAT(*json, HasSubstr("\"smarttestresults\": {\n"
                               "            \"number\": \"1\",\n"
                               "            \"description\": \"Short offline\",\n"));
  EXPECT_THAT(*json, HasSubstr("\"smartAttributes\": [\n"));
}

TEST(shortTestRunner, PollingEnds) {
  struct pollCase {
    const char* name;
    std::vector<env::CommandOutput> logs;
    size_t polls;
    const char* remaining;
  };
  // The wait is capped at 30 looks of 60 seconds, after which the entry is reported as it stands,
  // here with 90% remaining. A log that is empty or cannot be read ends the wait at once. In the
  // last case the failed second read also drops the running entry seen before, so Remaining is
  // empty and not 90%.
  const pollCase cases[] = {
      {"done at the first look", {fixtureOutput(done)}, 1, "00%"},
      {"still running after half an hour", {fixtureOutput(running)}, 30, "90%"},
      {"no test logged: nothing to wait for",
       {fixtureOutput("smartctl-l-selftest-none.txt")},
       1,
       ""},
      {"the log cannot be read", {Failed("Read Self-test Log failed\n", 4)}, 1, ""},
      {"the log fails after a running entry",
       {fixtureOutput(running), Failed("Read Self-test Log failed\n", 4)},
       2,
       ""},
  };
  for (const auto& c : cases) {
    machine m;
    m.driveList("smartctl -a /dev/sda\n");
    sataDrive(m, "/dev/sda", {done});
    // Must follow sataDrive(), which sets a finished log for the same command line.
    m.env().SetCommand("smartctl -l selftest /dev/sda", c.logs);
    auto record = collect(m);
    ASSERT_TRUE(record && record->SMARTShortTestData) << c.name;
    EXPECT_THAT(m.env().slept, SizeIs(c.polls)) << c.name;
    EXPECT_THAT(m.env().slept, Each(seconds(60))) << c.name;
    EXPECT_EQ(record->SMARTShortTestData->front().SMARTTestResults.Remaining, c.remaining)
        << c.name;
  }
}

TEST(shortTestRunner, NoWaitWhenTheTestCannotStart) {
  machine m;
  m.driveList("smartctl -a /dev/sda\n");
  sataDrive(m, "/dev/sda", {done});
  m.env().SetCommand("smartctl -t short /dev/sda", Failed("Device busy\n", 4));
  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTShortTestData);
  const auto& d = record->SMARTShortTestData->front();
  EXPECT_THAT(m.env().slept, IsEmpty());
  // The log fixture holds a finished entry with number 1, so an empty number shows that no result
  // was taken from it. Attributes and health are still reported.
  EXPECT_EQ(d.SMARTTestResults.Number, "");
  EXPECT_EQ(d.HealthStatus, "PASSED");
  EXPECT_TRUE(d.SMARTAttributes.has_value());
}

TEST(shortTestRunner, DrivesAreTestedOneAfterTheOther) {
  machine m;
  m.driveList("smartctl -a /dev/sda\nsmartctl -a /dev/sdb\n");
  sataDrive(m, "/dev/sda", {running, done});
  sataDrive(m, "/dev/sdb", {done});
  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTShortTestData);
  EXPECT_THAT(*record->SMARTShortTestData, SizeIs(2));
  // Both drives identified (side by side), then tested one after the other, then read (side
  // by side again).
  const auto& ran = m.env().ran;
  // 2 identifications, 3 commands to test sda (one start, two looks), 2 to test sdb and 4 reads
  // make 11. The slices below rely on this count.
  ASSERT_THAT(ran, SizeIs(11));
  EXPECT_THAT(std::vector(ran.begin(), ran.begin() + 2),
              UnorderedElementsAre("smartctl -i /dev/sda", "smartctl -i /dev/sdb"));
  EXPECT_THAT(std::vector(ran.begin() + 2, ran.begin() + 7),
              ElementsAre("smartctl -t short /dev/sda", "smartctl -l selftest /dev/sda",
                          "smartctl -l selftest /dev/sda", "smartctl -t short /dev/sdb",
                          "smartctl -l selftest /dev/sdb"));
  std::vector<std::string> reads(ran.begin() + 7, ran.end());
  // The reads of the two drives may interleave, so the order is checked per drive: attributes
  // before health.
  EXPECT_THAT(runsOn(reads, "/dev/sda"),
              ElementsAre("smartctl -A /dev/sda", "smartctl -H /dev/sda"));
  EXPECT_THAT(runsOn(reads, "/dev/sdb"),
              ElementsAre("smartctl -A /dev/sdb", "smartctl -H /dev/sdb"));
}

TEST(shortTestRunner, SasNvmeAndUnreadableOutputs) {
  machine m;
  m.driveList(
      "smartctl -a /dev/sdb\n"
      "smartctl -a -d nvme /dev/nvme0\n"
      "smartctl -a /dev/sdc\n");
  m.smartctl("-i /dev/sdb", "smartctl-i-sas.txt");
  m.smartctl("-t short /dev/sdb", "smartctl-t-short-sata.txt");
  m.smartctl("-l selftest /dev/sdb", "smartctl-l-selftest-sas.txt");
  m.smartctl("-A /dev/sdb", "smartctl-A-cut-off.txt");
  m.smartctl("-H /dev/sdb", "smartctl-H-sas.txt");
  m.smartctl("-i -d nvme /dev/nvme0", "smartctl-i-nvme.txt");
  m.smartctl("-t short -d nvme /dev/nvme0", "smartctl-t-short-sata.txt");
  m.smartctl("-l selftest -d nvme /dev/nvme0", "smartctl-l-selftest-nvme.txt");
  m.smartctl("-A -d nvme /dev/nvme0", "smartctl-A-nvme.txt");
  m.smartctl("-H -d nvme /dev/nvme0", "smartctl-H-nvme.txt");
  sataDrive(m, "/dev/sdc", {done});
  m.env().SetCommand("smartctl -H /dev/sdc", Failed("Device open failed\n", 2));

  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTShortTestData);
  ASSERT_THAT(*record->SMARTShortTestData, SizeIs(3));
  // The records keep the order of the drive list, although the drives are identified side by side.
  const auto& sas = record->SMARTShortTestData->at(0);
  const auto& nvme = record->SMARTShortTestData->at(1);
  const auto& sata = record->SMARTShortTestData->at(2);
  EXPECT_EQ(sas.SerialNumber, "S0M1ABCD0000B1234567");
  EXPECT_EQ(sas.DeviceModel, "");  // SAS names its product, not a "Device Model"
  EXPECT_EQ(sas.SMARTTestResults.Number, "");
  EXPECT_FALSE(sas.SMARTAttributes.has_value());  // its table did not parse
  EXPECT_EQ(sas.HealthStatus, "");
  EXPECT_EQ(nvme.DeviceType, "nvme");
  EXPECT_EQ(nvme.FirmwareVersion, "2B2QEXM7");
  EXPECT_EQ(nvme.SMARTAvailable, "Available");
  EXPECT_FALSE(nvme.SMARTAttributes.has_value());
  EXPECT_EQ(nvme.HealthStatus, "PASSED");
  // The drive after an unparsable table still has its attributes.
  ASSERT_TRUE(sata.SMARTAttributes.has_value());
  EXPECT_THAT(*sata.SMARTAttributes, SizeIs(15));
  // A failed health command costs the drive its status and nothing else.
  EXPECT_EQ(sata.HealthStatus, "");
  // One look per drive: the SAS and NVMe logs yield an empty result, which counts as ended.
  EXPECT_THAT(m.env().slept, SizeIs(3));
}

TEST(shortTestRunner, LinesThatYieldNoDriveAndAMissingList) {
  machine m;
  // The first two lines name no device, so no command runs for them. The third is asked for its
  // identity, but its serial number is empty, so no test is started on it. The three are logged
  // alike.
  m.driveList("smartctl -a\nsmartctl -a -d sat\nsmartctl -a /dev/sde\n");
  m.env().SetCommand("smartctl -i /dev/sde", Printed("Serial Number:\nDevice Model: X\n"));
  auto record = collect(m);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->SMARTShortTestData.has_value());
  EXPECT_THAT(m.logLines("Error in getting Smart info for value"), SizeIs(3));
  EXPECT_THAT(m.env().ran, ElementsAre("smartctl -i /dev/sde"));
  EXPECT_THAT(m.logLines("DEBUG"), ElementsAre(EndsWith("GetData for SMART Raid Short Test")));

  // No drive list is set on this machine. That is not an error: GetData succeeds with a null
  // record, while a list that yields no drive gives a record without drive data.
  machine missing;
  auto none = shortTestRunner{missing.deps, *missing.log.log}.GetData();
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, nullptr);
  EXPECT_THAT(missing.logLines("Reading smart drives  File"), SizeIs(1));
}

}  // namespace
}  // namespace kelvane::collectors::smart
