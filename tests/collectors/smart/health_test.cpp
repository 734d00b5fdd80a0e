/*
 * Checks the SMART health reader from the drive list file to the finished record and its JSON. A
 * machine from the test kit holds the fake environment and the log; a test writes a drive list,
 * registers what the smartctl commands answer, and runs the reader, mostly through collect. For a
 * usable drive three runs follow one another: -i identifies it, -A -q silent supplies the exit
 * status, and -A the attribute table. Answers have to be registered before the reader runs, and a
 * later one for the same command replaces the earlier, which several tests use to spoil one step
 * of sataDrive.
 */
#include "collectors/smart/health.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "json/serializerJSON.h"

namespace kelvane::collectors::smart {
namespace {

using namespace smarttest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

std::shared_ptr<model::SMARTRaidData> collect(machine& m) {
  auto record = healthReader{m.deps, *m.log.log}.GetData();
  EXPECT_TRUE(record.has_value());
  return record.value_or(nullptr);
}

// A drive whose smartctl answers everything from the given fixtures.
void sataDrive(machine& m, const std::string& address, int exitStatus) {
  // address is the text after the options and may include "-d sat": "-d sat /dev/sda" becomes
  // "smartctl -i -d sat /dev/sda". exitStatus affects the silent run alone; the identity and the
  // table stay the same.
  m.smartctl("-i " + address, "smartctl-i-sata.txt");
  m.env().SetCommand("smartctl -A -q silent " + address, exited(exitStatus));
  m.smartctl("-A " + address, "smartctl-A-sata.txt");
}

TEST(healthReader, SataSasNvmeAndADriveWithoutSmart) {
  machine m;
  m.driveList(
      "smartctl -a -d sat /dev/sda\n"
      "smartctl -a /dev/sdb\n"
      "/usr/sbin/smartctl -a -d nvme /dev/nvme0\n"
      "smartctl -a /dev/sdc\n");
  sataDrive(m, "-d sat /dev/sda", 64);
  m.smartctl("-i /dev/sdb", "smartctl-i-sas.txt");
  m.env().SetCommand("smartctl -A -q silent /dev/sdb", exited(0));
  m.smartctl("-A /dev/sdb", "smartctl-A-sas.txt");
  // Set through env() with the full path, because identification runs the program named in the
  // drive list; the two runs after it use plain smartctl, as the expected order further down
  // shows.
  m.env().SetCommand("/usr/sbin/smartctl -i -d nvme /dev/nvme0",
                     fixtureOutput("smartctl-i-nvme.txt"));
  m.env().SetCommand("smartctl -A -q silent -d nvme /dev/nvme0", exited(0));
  m.smartctl("-A -d nvme /dev/nvme0", "smartctl-A-nvme.txt");
  m.smartctl("-i /dev/sdc", "smartctl-i-no-smart.txt");
  // Neither exit status 4 nor the failing table drops this drive: it is still reported, with the
  // checksum message and a temperature of 0.
  m.env().SetCommand("smartctl -A -q silent /dev/sdc", exited(4));
  m.env().SetCommand("smartctl -A /dev/sdc", Failed("SMART unavailable\n", 4));

  auto record = collect(m);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(record->CreateTimeUTC.IsZero());
  EXPECT_EQ(record->LastAccessedDateUTC, record->CreateTimeUTC);
  ASSERT_TRUE(record->SMARTData.has_value());
  ASSERT_THAT(*record->SMARTData, SizeIs(4));

  struct expected {
    const char* type;
    const char* name;
    const char* serial;
    const char* code;
    const char* status;
    const char* message;
    const char* protocol;
    const char* available;
    const char* enabled;
    int32_t temperature;
  };
  // The type comes from the -d option and is empty without one. The code is the exit status in
  // hexadecimal, so sda's 64 shows as 40.
  const expected drives[] = {
      {"sat", "/dev/sda", "S3Z1NB0K123456A", "40", "WARNING", "Error log contains errors", "SATA",
       "Available", "Enabled", 36},
      {"", "/dev/sdb", "S0M1ABCD0000B1234567", "0", "PASSED", "", "SAS", "Available", "Enabled", 0},
      // NVMe prints no support line: its health log is always there.
      {"nvme", "/dev/nvme0", "S5H9NS0NA12345B", "0", "PASSED", "", "", "Available", "Enabled", 0},
      {"", "/dev/sdc", "vd-0001", "4", "WARNING", "Checksum failure", "", "Not Available",
       "Disabled", 0},
  };
  // Drives are compared by position: they follow the drive list even though they are asked side by
  // side. The size check above keeps at(i) in range.
  for (size_t i = 0; i < std::size(drives); ++i) {
    const auto& d = record->SMARTData->at(i);
    const auto& e = drives[i];
    EXPECT_EQ(d.DeviceType, e.type) << i;
    EXPECT_EQ(d.DeviceName, e.name) << i;
    EXPECT_EQ(d.SerialNumber, e.serial) << i;
    EXPECT_EQ(d.ErrorCode, e.code) << i;
    EXPECT_EQ(d.Status, e.status) << i;
    EXPECT_EQ(d.ErrorMessage, e.message) << i;
    EXPECT_EQ(d.Protocol, e.protocol) << i;
    EXPECT_EQ(d.SMARTAvailable, e.available) << i;
    EXPECT_EQ(d.SMARTEnabled, e.enabled) << i;
    EXPECT_EQ(d.TemperatureCelsius.Value, e.temperature) << i;
  }
  EXPECT_EQ(record->SMARTData->at(0).HardwareEccRecovered.ID, 195);
  EXPECT_EQ(record->SMARTData->at(0).SpinRetryCount.ID, 0);

  // Each drive is identified, then asked its exit code, then its attributes; the drives are
  // asked side by side.
  const auto& ran = m.env().ran;
  // Four drives times three runs. The order holds within a drive but not between drives, so runsOn
  // picks out one drive's commands before they are compared.
  EXPECT_THAT(ran, SizeIs(12));
  EXPECT_THAT(runsOn(ran, "/dev/sda"),
              ElementsAre("smartctl -i -d sat /dev/sda", "smartctl -A -q silent -d sat /dev/sda",
                          "smartctl -A -d sat /dev/sda"));
  EXPECT_THAT(runsOn(ran, "/dev/sdb"),
              ElementsAre("smartctl -i /dev/sdb", "smartctl -A -q silent /dev/sdb",
                          "smartctl -A /dev/sdb"));
  EXPECT_THAT(runsOn(ran, "/dev/nvme0"), ElementsAre("/usr/sbin/smartctl -i -d nvme /dev/nvme0",
                                                     "smartctl -A -q silent -d nvme /dev/nvme0",
                                                     "smartctl -A -d nvme /dev/nvme0"));
  EXPECT_THAT(runsOn(ran, "/dev/sdc"),
              ElementsAre("smartctl -i /dev/sdc", "smartctl -A -q silent /dev/sdc",
                          "smartctl -A /dev/sdc"));
  EXPECT_EQ(m.env().closes(), 1);  // the drive list
}

TEST(healthReader, ExitStatusBecomesTheTablesKey) {
  struct statusCase {
    env::CommandOutput run;
    const char* code;
    const char* status;
    const char* message;
  };
  // The key is the whole status in hexadecimal without a prefix: 16 becomes "10" and 128 becomes
  // "80". The lookup does not take the bits apart: 100 is 64 + 32 + 4, which have messages of
  // their own, but as "64" it matches no entry and gives UNKNOWN. A status of -1 leaves code,
  // status and message empty.
  const statusCase cases[] = {
      {exited(0), "0", "PASSED", ""},
      {exited(2), "2", "UNKNOWN", "Device could not be opened"},
      {exited(8), "8", "CRITICAL", "Disk is failing"},
      {exited(16), "10", "WARNING", "Disk is in pre-fail"},
      {exited(32), "20", "WARNING", "Disk may be close to failure"},
      {exited(128), "80", "WARNING", "Self-test log contains errors"},
      {exited(100), "64", "UNKNOWN", "Unknown error code"},
      // Output despite "-q silent" changes nothing: the status decides.
      {{"stray text\n", "", 8, errors::New("exit status 8")}, "8", "CRITICAL", "Disk is failing"},
      // No status at all: smartctl could not be started, or a signal ended it.
      {{"", "", -1, errors::New("cannot start")}, "", "", ""},
  };
  for (const auto& c : cases) {
    machine m;
    m.driveList("smartctl -a /dev/sda\n");
    sataDrive(m, "/dev/sda", 0);
    m.env().SetCommand("smartctl -A -q silent /dev/sda", c.run);
    auto record = collect(m);
    ASSERT_TRUE(record && record->SMARTData) << c.code;
    const auto& d = record->SMARTData->front();
    EXPECT_EQ(d.ErrorCode, c.code) << c.run.ExitStatus;
    EXPECT_EQ(d.Status, c.status) << c.run.ExitStatus;
    EXPECT_EQ(d.ErrorMessage, c.message) << c.run.ExitStatus;
  }
}

TEST(healthReader, DriveListLinesThatYieldNoDrive) {
  machine m;
  // Of the seven lines just the last gives a drive. Fields end at a single space, so "/dev/sdd;
  // touch /tmp/x" is cut to "/dev/sdd;", for which the fake has no answer, while the device on the
  // sdf line has no space in it and stays whole.
  m.driveList(
      "\n"
      "smartctl -a\n"
      "smartctl -a -d sat\n"
      "smartctl -a  /dev/sda\n"
      "smartctl -a /dev/sdd; touch /tmp/x\n"
      "smartctl -a /dev/sde\n"
      "smartctl -a /dev/sdf;touch${IFS}/tmp/x\n");
  // A model alone is not enough to make a drive, though the run itself succeeded; hence <nil> as
  // the logged error.
  m.env().SetCommand("smartctl -i /dev/sde", Printed("Device Model:     X\n"));
  sataDrive(m, "/dev/sdf;touch${IFS}/tmp/x", 0);

  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTData);
  ASSERT_THAT(*record->SMARTData, SizeIs(1));
  EXPECT_EQ(record->SMARTData->front().DeviceName, "/dev/sdf;touch${IFS}/tmp/x");

  // One log line per dropped line, in the order of the list. The message ends in <nil> where no
  // run failed and carries the run's error otherwise.
  auto dropped = m.logLines("Error in getting Smart info for value");
  ASSERT_THAT(dropped, SizeIs(6));
  EXPECT_THAT(dropped[0], EndsWith("ERROR  Unable to fetch Data Error in getting Smart info for "
                                   "value  and Error <nil>"));
  EXPECT_THAT(dropped[2], EndsWith("value smartctl -a -d sat and Error <nil>"));
  // A field 3 left empty by two spaces is run as an empty name, and smartctl refuses it.
  EXPECT_THAT(dropped[3], HasSubstr("value smartctl -a  /dev/sda and Error cannot start"));
  EXPECT_THAT(dropped[4], HasSubstr("value smartctl -a /dev/sdd; touch /tmp/x and Error cannot"));
  EXPECT_THAT(dropped[5], EndsWith("value smartctl -a /dev/sde and Error <nil>"));

  // Shell metacharacters reach smartctl as one argument: no shell ever runs.
  EXPECT_THAT(m.env().ran, Contains("smartctl -i /dev/sdd;"));
  EXPECT_THAT(m.env().ran, Contains("smartctl -A -q silent /dev/sdf;touch${IFS}/tmp/x"));
  for (const auto& line : m.env().ran) EXPECT_THAT(line, Not(StartsWith("bash"))) << line;
}

TEST(healthReader, AnUnreadableTableSparesTheDrivesAfterIt) {
  machine m;
  m.driveList("smartctl -a /dev/sda\nsmartctl -a /dev/sdb\nsmartctl -a /dev/sdc\n");
  sataDrive(m, "/dev/sda", 0);
  sataDrive(m, "/dev/sdb", 0);
  sataDrive(m, "/dev/sdc", 0);
  // Both replacements spoil just the attribute table: sda's is cut short and sdb's run fails. The
  // two drives stay in the record with their temperature at ID 0.
  m.smartctl("-A /dev/sda", "smartctl-A-cut-off.txt");
  m.env().SetCommand("smartctl -A /dev/sdb", Failed("Read SMART Data failed\n", 4));

  auto record = collect(m);
  ASSERT_TRUE(record && record->SMARTData);
  ASSERT_THAT(*record->SMARTData, SizeIs(3));
  EXPECT_EQ(record->SMARTData->at(0).TemperatureCelsius.ID, 0);
  EXPECT_EQ(record->SMARTData->at(1).TemperatureCelsius.ID, 0);
  EXPECT_EQ(record->SMARTData->at(2).TemperatureCelsius.ID, 194);
  EXPECT_EQ(record->SMARTData->at(2).UdmaCrcErrorCount.WhenFailed, "FAILING_NOW");
}

TEST(healthReader, DriveListMissingOrEmpty) {
  machine missing;
  auto none = healthReader{missing.deps, *missing.log.log}.GetData();
  // A missing list is no error to the caller: the result is good but null, one ERROR line names
  // the path, and no command is run.
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(*none, nullptr);
  EXPECT_THAT(missing.logLines("ERROR"),
              ElementsAre(EndsWith(
                  "Unable to fetch Data Reading smart drives  File "
                  "/opt/Morvath/tmptools/SMART/smartctl_drives Error open "
                  "/opt/Morvath/tmptools/SMART/smartctl_drives: no such file or directory")));
  EXPECT_THAT(missing.env().ran, IsEmpty());

  machine empty;
  // An empty list that can be read does give a record, whose SMARTData has no value rather than an
  // empty array, hence the null in the JSON.
  empty.driveList("");
  auto record = collect(empty);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->SMARTData.has_value());
  auto json = json::IndentedText(*record);
  ASSERT_TRUE(json.has_value());
  EXPECT_THAT(*json, HasSubstr("\"smartData\": null"));
  // Unlike smartData, partnerID is left out of the JSON altogether here.
  EXPECT_THAT(*json, Not(HasSubstr("partnerID")));
  EXPECT_THAT(empty.logLines("DEBUG"), ElementsAre(EndsWith("GetData for SMART Raid")));
}

TEST(healthReader, DeviceJsonKeepsEveryKey) {
  machine m;
  m.driveList("smartctl -a /dev/sda\n");
  sataDrive(m, "/dev/sda", 0);
  auto record = collect(m);
  ASSERT_NE(record, nullptr);
  auto json = json::IndentedText(*record);
  ASSERT_TRUE(json.has_value());
  // Keys with empty or zero values are still written: deviceType, which no -d option set, and
  // spinRetryCount below with ID 0 and an empty flag.
  EXPECT_THAT(*json, HasSubstr("\"deviceType\": \"\",\n"));
  // The match covers key order and indentation too. rawValue is written as a quoted string, unlike
  // the numbers value, worst and threshold.
  EXPECT_THAT(*json, HasSubstr("\"hardwareEccRecovered\": {\n"
                               "            \"id\": 195,\n"
                               "            \"flag\": \"0x001a\",\n"
                               "            \"value\": 40,\n"
                               "            \"worst\": 23,\n"
                               "            \"threshold\": 0,\n"
                               "            \"type\": \"Old_age\",\n"
                               "            \"updated\": \"Always\",\n"
                               "            \"whenFailed\": \"-\",\n"
                               "            \"rawValue\": \"162091192\"\n"));
  EXPECT_THAT(*json, HasSubstr("\"spinRetryCount\": {\n"
                               "            \"id\": 0,\n"
                               "            \"flag\": \"\",\n"));
}

}  // namespace
}  // namespace kelvane::collectors::smart
