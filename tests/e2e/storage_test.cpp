// The storage route on fixture machines: their /proc/diskstats laid over the real one, their
// lsblk, df and free faked, and the whole answer compared byte for byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// Used twice: as the key under which the fake lsblk finds its answer, and as the call the tests
// expect in its log. A change to the plug-in's columns or their order has to be made here too, or
// the fake has no answer to give.
const std::string kDeviceListArgs = "-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT";
const std::string kFileSystemArgs = "-nl -o KNAME,FSTYPE";

// Apart from the device and partition names, the strings are names of fixture files, which the
// tests read when they run. The device names in df are without "/dev/", which is added when the
// arguments are built.
struct Machine {
  std::string name;
  std::string diskstats;  // fixtures, by name
  std::string devices;    // lsblk's device list
  std::string fileSystems;
  // Every device lsblk lists, in its order, with the df output for its device node; a device
  // that is not mounted gets the line of the file system holding /dev.
  std::vector<std::pair<std::string, std::string>> df;
  // Partitions only: a whole disk such as sda gets the same df line as sda2 but is not listed
  // here.
  std::vector<std::string> unmountedPartitions;  // left out of the answer, with an Info line
  std::string answer;                            // the expected answer, times masked
};

// googletest finds this by argument-dependent lookup and prints the name with a failing parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Machine& m, std::ostream* os) { *os << m.name; }

// Each name becomes the end of a test's name, so it must be unique and made of letters and digits.
// The first machine also serves the test of the failing lsblk.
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

// The arguments of the one df run for these devices, in their order, and what the real df
// prints for it: one heading, then the line each device's own run prints (its second line).
std::string dfArgsForAll(const std::vector<std::pair<std::string, std::string>>& outputs) {
  // For sda and sda1 this gives "-P /dev/sda /dev/sda1". The outputs in the pairs are not looked
  // at here; they are passed so that both helpers take the same list.
  std::string args = "-P";
  for (const auto& [device, output] : outputs) args += " /dev/" + device;
  return args;
}
// From "H\nA\n" and "H\nB\n" comes "H\nA\nB\n". Each output must end in a newline, or the next
// device's line would run on in the same line.
std::string dfOutputForAll(const std::vector<std::pair<std::string, std::string>>& outputs) {
  std::string text;
  for (const auto& [device, output] : outputs) {
    size_t heading = output.find('\n') + 1;
    // The text is empty only before the first output is added, so the heading is taken once, from
    // the first device.
    if (text.empty()) text = output.substr(0, heading);
    text += output.substr(heading);
  }
  return text;
}

class StorageRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the tests lay a file over /proc/diskstats, which needs private
    // namespaces.
    KELVANE_NEED_PRIVATE_NAMESPACES();
    dir.write("cfg.json", R"({"logLevel":"debug"})");
  }
  // Takes lsblk from the test, since that is what the cases vary, and makes df and free itself.
  // The machine supplies the disk statistics and the df outputs.
  RunResult run(const Machine& m, FakeTool lsblk) {
    FakeTool df;
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const auto& [device, output] : m.df) {
      // A df run for one device alone gets an answer as well. A plug-in that asked device by
      // device would thus still produce an answer, and it is the check of the logged df calls that
      // would tell the difference.
      df.byArgs["-P /dev/" + device] = {readFixture(output)};
      outputs.emplace_back(device, readFixture(output));
    }
    // The key holds the devices in the order of the machine's list, so a joined run in another
    // order finds no answer.
    df.byArgs[dfArgsForAll(outputs)] = {dfOutputForAll(outputs)};
    RunResult r = runPlugin(getRequest("/performance/storage", "st-1"),
                            {.args = {dir.file("cfg.json")},
                             .tools = {{"lsblk", std::move(lsblk)},
                                       {"df", std::move(df)},
                                       {"free", {.byArgs = {{"-k", {readFixture("free-k.txt")}}}}}},
                             .files = {{"/proc/diskstats", fixture(m.diskstats)}}});
    // Holds for error answers too: a route that fails still ends with status 0 and reports the
    // failure in its HTTP head, as the test of the failing lsblk relies on.
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one StorageRoute already has.
class StorageMachines : public StorageRoute, public ::testing::WithParamInterface<Machine> {};

TEST_P(StorageMachines, AnswersTheMachinesDisksByteForByte) {
  const Machine& m = GetParam();
  RunResult r = run(m, {.byArgs = {{kDeviceListArgs, {readFixture(m.devices)}},
                                   {kFileSystemArgs, {readFixture(m.fileSystems)}}}});
  EXPECT_EQ(maskTimes(r.out), readFixture(m.answer)) << r.err;
  // The comparison above shows that the answer equals the fixture; this shows that the record
  // itself fits its schema. It takes the answer with its real times, not the masked one.
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceStorages"), std::nullopt);

  // Every record carries the one instant the answer was made at.
  std::regex time(R"re("createTimeUTC": "([^"]*)")re");
  // Equal times fall together in the set, so a size of 1 means that at least one time was found
  // and that no two differ. The raw output is searched, as masking would hide a difference.
  std::set<std::string> times;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), time), end; it != end; ++it) {
    times.insert((*it)[1]);
  }
  EXPECT_EQ(times.size(), 1u) << r.out;

  // One df for every listed device, in lsblk's order; free only for swap, which neither machine
  // has.
  std::vector<std::pair<std::string, std::string>> outputs;
  for (const auto& [device, output] : m.df) outputs.emplace_back(device, readFixture(output));
  EXPECT_THAT(r.calls.at("df"), ElementsAre(dfArgsForAll(outputs)));
  EXPECT_THAT(r.calls.at("free"), IsEmpty());
  EXPECT_THAT(r.calls.at("lsblk"), ElementsAreArray({kDeviceListArgs, kFileSystemArgs}));
  for (const auto& partition : m.unmountedPartitions) {
    // The newline ends the name: without it, "/dev/vda1" would also be found in a line about
    // "/dev/vda14".
    EXPECT_THAT(r.err, HasSubstr("INFO   The partition received is unmounted & hence logging the "
                                 "partition name :: /dev/" +
                                 partition + "\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Machines, StorageMachines, ::testing::ValuesIn(kMachines),
                         [](const auto& info) { return info.param.name; });

TEST_F(StorageRoute, LsblkFailingBothRunsFailsTheRouteAsAServiceError) {
  // "otherwise" answers whatever the arguments are, so the second attempt fails like the first.
  // The fake prints nothing to standard output, the message to standard error, and exits with 32.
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
  // The second attempt asks for FSTYPE in place of TYPE. The run for the file systems is not
  // reached, and without a device list there is nothing to ask df about.
  EXPECT_THAT(
      r.calls.at("lsblk"),
      ElementsAreArray(
          {kDeviceListArgs, std::string("-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT")}));
  EXPECT_THAT(r.calls.at("df"), IsEmpty());
}

// A machine of 128 SCSI disks (sda ... sdz, sdaa ... sddx) and 16 NVMe drives, every disk with one
// mounted partition; the NVMe namespaces themselves are not mounted.
struct BigMachine {
  std::string diskstats, lsblk, fileSystems;
  FakeTool df;
  // Kept in the order of the device() calls, which is also the order of the lsblk lines, and its
  // size numbers the next device.
  std::vector<std::pair<std::string, std::string>> dfOutputs;
  std::map<std::string, std::vector<std::string>> storages;  // disk -> its partitions
  std::vector<std::string> unmounted;

  // Counts in letters without a zero, hence the n - 1 in both steps. For i = 25, n = 26 gives "z"
  // and ends; for i = 26, n = 27 gives "a" and leaves 1, another "a", so "sdaa"; for i = 127, n =
  // 128 gives "x" and leaves 4, "d", so "sddx".
  static std::string scsiName(int i) {
    std::string letters;
    for (int n = i + 1; n > 0; n = (n - 1) / 26)
      letters.insert(letters.begin(), 'a' + (n - 1) % 26);
    return "sd" + letters;
  }
  // Adds one device to all the inputs and to what the answer should hold. The disk is the name of
  // the storage the device is expected under: "sda" for sda1, but "nvme0" for both nvme0n1 and
  // nvme0n1p1.
  void device(const std::string& name, const std::string& disk, bool mounted) {
    static const std::string heading =
        "Filesystem     1024-blocks  Used Available Capacity Mounted on\n";
    // Serves as minor number, first statistic and used blocks. It must be read before this device
    // is appended at the end.
    int n = static_cast<int>(dfOutputs.size());
    diskstats += "   8 " + std::to_string(n) + " " + name + " " + std::to_string(n) +
                 " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::string output = heading + "udev 12291952 0 12291952 0% /dev\n";
    lsblk += name + " 8:" + std::to_string(n) + " 0 1000 0 " +
             (mounted ? "part /mnt/" + name : "disk ") + "\n";
    if (mounted) {
      output = heading + "/dev/" + name + " 10 " + std::to_string(n) + " 5 50% /mnt/" + name + "\n";
      fileSystems += name + " ext4\n";
      storages[disk].push_back(name);
    } else if (name != disk) {
      // Reached by the NVMe namespaces: nvme0n1 differs from its disk nvme0 and is not mounted, so
      // it is expected in the log, not among the partitions.
      unmounted.push_back(name);
    } else {
      // The lookup alone creates the entry, so a whole disk is expected as a storage even before
      // it has a partition.
      storages[disk];
    }
    df.byArgs["-P /dev/" + name] = {output};
    dfOutputs.emplace_back(name, output);
  }
  BigMachine() {
    for (int i = 0; i < 128; ++i) {
      device(scsiName(i), scsiName(i), false);
      device(scsiName(i) + "1", scsiName(i), true);
    }
    for (int i = 0; i < 16; ++i) {
      std::string drive = "nvme" + std::to_string(i);
      device(drive + "n1", drive, false);
      device(drive + "n1p1", drive, true);
    }
    // Has to follow both loops, since its key names all 288 devices: 128 disks and 16 namespaces,
    // each with one partition.
    df.byArgs[dfArgsForAll(dfOutputs)] = {dfOutputForAll(dfOutputs)};
  }
};

TEST_F(StorageRoute, EveryDiskOfAMachineWithHundredsOfDisksIsItsOwnStorage) {
  BigMachine m;
  dir.write("diskstats", m.diskstats);
  RunResult r = runPlugin(
      getRequest("/performance/storage", "st-1"),
      {.args = {dir.file("cfg.json")},
       .tools = {{"lsblk",
                  {.byArgs = {{kDeviceListArgs, {m.lsblk}}, {kFileSystemArgs, {m.fileSystems}}}}},
                 {"df", m.df}},
       .files = {{"/proc/diskstats", dir.file("diskstats")}}});
  ASSERT_EQ(r.status, 0) << r.err;
  Answer a = splitAnswer(r.out);
  // Stops the test here on an error answer, whose plain text body would make the JSON parser
  // throw.
  ASSERT_THAT(a.head, StartsWith("HTTP/1.1 200 OK\r\n")) << a.body;
  auto body = nlohmann::json::parse(a.body);
  std::map<std::string, std::vector<std::string>> got;
  for (const auto& storage : body.at("storages")) {
    // Enters the storage before its partitions are looked at, so one with null partitions still
    // counts in the comparison below.
    auto& partitions = got[storage.at("name")];
    if (storage.at("partitions").is_null()) continue;
    for (const auto& p : storage.at("partitions")) {
      partitions.push_back(p.at("name"));
      EXPECT_EQ(p.at("mountPoint"), "/mnt/" + p.at("name").get<std::string>());
      EXPECT_EQ(p.at("fileSystem"), "ext4");
    }
  }
  // 128 SCSI disks and 16 NVMe drives.
  EXPECT_EQ(got.size(), 144u);
  EXPECT_EQ(got, m.storages);
  for (const auto& name : m.unmounted) {
    EXPECT_THAT(r.err, HasSubstr("partition name :: /dev/" + name + "\n"));
  }
  // The SCSI disks are not mounted either, but as whole disks they must not be logged as unmounted
  // partitions.
  EXPECT_THAT(r.err, Not(HasSubstr("partition name :: /dev/sd")));
  EXPECT_THAT(r.calls.at("df"), ElementsAre(dfArgsForAll(m.dfOutputs)));
}

// lsblk -nl prints a mount point as it is, blanks and colons included; df's line for it ends in
// the same text.
TEST_F(StorageRoute, MountPointsWithBlanksAndColonsAreKeptWhole) {
  const std::string heading = "Filesystem     1024-blocks  Used Available Capacity Mounted on\n";
  // In both mount points the text after the last blank is only a part of the name, so taking the
  // last word of a line would give "s" or "b:c".
  const std::vector<std::pair<std::string, std::string>> outputs{
      {"sda", heading + "udev 12291952 0 12291952 0% /dev\n"},
      {"sda1", heading + "/dev/sda1 4096 1000 3000 25% /media/V M T o o l s\n"},
      {"dm-0", heading + "/dev/mapper/vg0-srv 4096 7 9 1% /srv/a b:c\n"}};
  FakeTool df;
  for (const auto& [device, output] : outputs) df.byArgs["-P /dev/" + device] = {output};
  df.byArgs[dfArgsForAll(outputs)] = {dfOutputForAll(outputs)};
  dir.write("diskstats",
            "   8 0 sda 1 0 0 0 0 0 0 0 0 0 0\n   8 1 sda1 2 0 0 0 0 0 0 0 0 0 0\n"
            " 253 0 dm-0 3 0 0 0 0 0 0 0 0 0 0\n");
  RunResult r =
      runPlugin(getRequest("/performance/storage", "st-1"),
                {.args = {dir.file("cfg.json")},
                 .tools = {{"lsblk",
                            {.byArgs = {{kDeviceListArgs,
                                         {"sda     8:0    0 1000 0 disk \n"
                                          "sda1    8:1    0  500 0 part /media/V M T o o l s\n"
                                          "dm-0  253:0    0 2000 0 lvm  /srv/a b:c\n"}},
                                        {kFileSystemArgs, {"sda1 vfat\ndm-0 ext4\n"}}}}},
                           {"df", df}},
                 .files = {{"/proc/diskstats", dir.file("diskstats")}}});
  ASSERT_EQ(r.status, 0) << r.err;
  auto body = nlohmann::json::parse(splitAnswer(r.out).body);
  struct want {
    const char* disk;
    const char* mountPoint;
    int64_t used;
    int64_t free;
  };
  // df counts in blocks of 1024 bytes and the answer in bytes, so 1000 used blocks become 1024000.
  // The volume dm-0 is expected under the storage "dm-", its name without the digit.
  for (const want& w : {want{"sda", "/media/V M T o o l s", 1000 * 1024, 3000 * 1024},
                        want{"dm-", "/srv/a b:c", 7 * 1024, 9 * 1024}}) {
    SCOPED_TRACE(w.disk);
    const nlohmann::json* storage = nullptr;
    for (const auto& s : body.at("storages")) {
      if (s.at("name") == w.disk) storage = &s;
    }
    // Ends the test before the null pointer would be followed, and prints the body to show which
    // storages there were.
    ASSERT_NE(storage, nullptr) << body.dump();
    const auto& p = storage->at("partitions").at(0);
    EXPECT_EQ(p.at("mountPoint"), w.mountPoint);
    EXPECT_EQ(p.at("metric").at("usedSpaceBytes"), w.used);
    EXPECT_EQ(p.at("metric").at("freeSpaceBytes"), w.free);
  }
}

// With the real df: when one device of several fails, the answer is the failure that device's own
// run gives, as when each device had a run of its own.
TEST_F(StorageRoute, RealDfFailingForOneDeviceFailsTheRouteWithThatDevicesError) {
  dir.write("diskstats", "   8 0 sda 1 0 0 0 0 0 0 0 0 0 0\n");
  // No fake df is given, so the real one runs. The missing device stands between two nodes that
  // exist, so the failure is neither the first nor the last device's.
  RunResult r = runPlugin(getRequest("/performance/storage", "st-1"),
                          {.args = {dir.file("cfg.json")},
                           .tools = {{"lsblk",
                                      {.byArgs = {{kDeviceListArgs,
                                                   {"null 1:3 0 0 0 disk \n"
                                                    "kelvane-missing0 8:0 0 1000 0 disk \n"
                                                    "zero 1:5 0 0 0 disk \n"}}}}}},
                           .files = {{"/proc/diskstats", dir.file("diskstats")}}});
  ASSERT_EQ(r.status, 0) << r.err;
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrPluginService\r\n"
            "X-Request-Id: st-1\r\n");
  EXPECT_THAT(a.body, StartsWith("ErrPluginService"));
  EXPECT_THAT(a.body, HasSubstr("df: /dev/kelvane-missing0: No such file or directory"));
  // An error that quoted the joined run with all its devices would name /dev/zero too.
  EXPECT_THAT(a.body, Not(HasSubstr("/dev/zero")));
}

}  // namespace
}  // namespace kelvane::e2e
