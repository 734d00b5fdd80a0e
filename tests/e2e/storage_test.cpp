// The storage route on fixture machines: their /proc/diskstats laid over the real one, their
// lsblk, df and free faked, and the whole answer compared byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string kDeviceListArgs = "-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT";
const std::string kFileSystemArgs = "-nl -o KNAME,FSTYPE";

struct Machine {
  std::string name;
  std::string diskstats;  // fixtures, by name
  std::string devices;    // lsblk's device list
  std::string fileSystems;
  // Every device lsblk lists, in its order, with the df output for its device node; a device
  // that is not mounted gets the line of the file system holding /dev.
  std::vector<std::pair<std::string, std::string>> df;
  std::vector<std::string> unmountedPartitions;  // left out of the answer, with an Info line
  std::string answer;                            // the expected answer, times masked
};

void PrintTo(const Machine& m, std::ostream* os) { *os << m.name; }

const Machine kMachines[] = {
    {"TwoDisksPartitionAndLogicalVolume",
     "diskstats-two-disks-lvm.txt",
     "lsblk-type-columns-two-disks-lvm.txt",
     "lsblk-kname-fstype-two-disks-lvm.txt",
     {{"loop0", "df-device-node-devtmpfs.txt"},
      {"sda", "df-device-node-devtmpfs.txt"},
      {"sda1", "df-boot-1000-used-3000-available.txt"},
      {"sda2", "df-device-node-devtmpfs.txt"},
      {"sdb", "df-device-node-devtmpfs.txt"},
      {"sr0", "df-device-node-devtmpfs.txt"},
      {"dm-0", "df-mapper-root.txt"}},
     {"sda2"},
     "storage-answer-two-disks-lvm.http"},
    {"TwoVirtioDisks",
     "diskstats-virtio.txt",
     "lsblk-type-columns-virtio.txt",
     "lsblk-kname-fstype-virtio.txt",
     {{"sr0", "df-device-node-devtmpfs.txt"},
      {"vda", "df-device-node-devtmpfs.txt"},
      {"vda1", "df-vda1-root.txt"},
      {"vda14", "df-device-node-devtmpfs.txt"},
      {"vda15", "df-vda15-efi.txt"},
      {"vdb", "df-device-node-devtmpfs.txt"},
      {"vdb1", "df-vdb1-data.txt"}},
     {"vda14"},
     "storage-answer-virtio.http"},
};

class StorageRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVANE_NEED_PRIVATE_NAMESPACES();
    dir.write("cfg.json", R"({"logLevel":"debug"})");
  }
  RunResult run(const Machine& m, FakeTool lsblk) {
    FakeTool df;
    for (const auto& [device, output] : m.df)
      df.byArgs["-P /dev/" + device] = {readFixture(output)};
    RunResult r = runPlugin(getRequest("/performance/storage", "st-1"),
                            {.args = {dir.file("cfg.json")},
                             .tools = {{"lsblk", std::move(lsblk)},
                                       {"df", std::move(df)},
                                       {"free", {.byArgs = {{"-k", {readFixture("free-k.txt")}}}}}},
                             .files = {{"/proc/diskstats", fixture(m.diskstats)}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

class StorageMachines : public StorageRoute, public ::testing::WithParamInterface<Machine> {};

TEST_P(StorageMachines, AnswersTheMachinesDisksByteForByte) {
  const Machine& m = GetParam();
  RunResult r = run(m, {.byArgs = {{kDeviceListArgs, {readFixture(m.devices)}},
                                   {kFileSystemArgs, {readFixture(m.fileSystems)}}}});
  EXPECT_EQ(maskTimes(r.out), readFixture(m.answer)) << r.err;
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceStorages"), std::nullopt);

  // Every record carries the one instant the answer was made at.
  std::regex time(R"re("createTimeUTC": "([^"]*)")re");
  std::set<std::string> times;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), time), end; it != end; ++it) {
    times.insert((*it)[1]);
  }
  EXPECT_EQ(times.size(), 1u) << r.out;

  // One df per listed device, in lsblk's order; free only for swap, which neither machine has.
  std::vector<std::string> dfCalls;
  for (const auto& [device, output] : m.df) dfCalls.push_back("-P /dev/" + device);
  EXPECT_THAT(r.calls.at("df"), ElementsAreArray(dfCalls));
  EXPECT_THAT(r.calls.at("free"), IsEmpty());
  EXPECT_THAT(r.calls.at("lsblk"), ElementsAreArray({kDeviceListArgs, kFileSystemArgs}));
  for (const auto& partition : m.unmountedPartitions) {
    EXPECT_THAT(r.err, HasSubstr("INFO   The partition received is unmounted & hence logging the "
                                 "partition name :: /dev/" +
                                 partition + "\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, StorageMachines, ::testing::ValuesIn(kMachines),
                         [](const auto& info) { return info.param.name; });

TEST_F(StorageRoute, LsblkFailingBothRunsFailsTheRouteAsAServiceError) {
  RunResult r =
      run(kMachines[0], {.otherwise = ToolAnswer{
                             "", "lsblk: failed to access sysfs directory: /sys/dev/block\n", 32}});
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrPluginService\r\n"
            "X-Request-Id: st-1\r\n");
  EXPECT_THAT(a.body, StartsWith("ErrPluginService"));
  EXPECT_THAT(a.body, HasSubstr("lsblk: failed to access sysfs directory: /sys/dev/block"));
  EXPECT_THAT(
      r.calls.at("lsblk"),
      ElementsAreArray(
          {kDeviceListArgs, std::string("-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT")}));
  EXPECT_THAT(r.calls.at("df"), IsEmpty());
}

}  // namespace
}  // namespace kelvane::e2e
