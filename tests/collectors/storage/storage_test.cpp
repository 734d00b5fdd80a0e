/*
 * Runs the storage collector as a whole on a canned machine: /proc/diskstats comes from text, and
 * lsblk, df and free are answered by their exact command lines. The fixture describes a machine
 * with many kinds of device; a test alters the file or the table of tools and then calls collect()
 * or diskInfo(), which load that table into the environment just before the run. The collector
 * reads diskstats, lists devices with lsblk, takes space from df and free, and asks lsblk for file
 * systems last. The commands run and the captured log pile up over a test, so tests that loop
 * clear the commands between passes.
 */
#include "collectors/storage/storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "collectors/storage/storageTestKit.h"
#include "json/serializerJSON.h"
#include "support/sameRecord.h"

namespace kelvane::collectors {
namespace {

using namespace storagetest;
using kelvane::testing::SameRecord;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The reference points into a, which must outlive it. A missing name, or an answer without any
// list, throws and so ends the test there.
const model::PerformanceStorage& storageNamed(const model::PerformanceStorages& a,
                                              const std::string& name) {
  for (const auto& s : a.Storages.value()) {
    if (s.Name == name) return s;
  }
  throw std::out_of_range("no storage " + name);
}

// Every device of lsblk-type-columns.txt but the swap partition, in its order, with what its own
// df prints.
std::vector<std::pair<std::string, std::string>> mixedMachineDf() {
  const std::string node = fixture("df-device-node-devtmpfs.txt");
  // The order matters: dfForAll builds both the command line and the rows from it, and the canned
  // answer is found only if the collector names the devices in this same order.
  return {{"loop0", node},
          {"sda", node},
          {"sda1", fixture("df-boot-1000-used-3000-available.txt")},
          {"sda2", node},
          {"nvme0n1", node},
          {"nvme0n1p1", fixture("df-nvme-data.txt")},
          {"mmcblk0", node},
          {"mmcblk0p1", node},
          {"md0", fixture("df-md-srv.txt")},
          {"dm-0", fixture("df-mapper-root.txt")},
          {"sr0", node},
          {"zram0", node}};
}

// Holds answers for both ways df can be asked, one run for the whole machine and one run per
// device, so a test can spoil the first and still have the second.
std::map<std::string, env::CommandOutput> mixedMachine() {
  std::map<std::string, env::CommandOutput> tools{
      {kTypeColumns, printed(fixture("lsblk-type-columns.txt"))},
      {"free -k", printed(fixture("free-k.txt"))},
      {kFileSystems, printed(fixture("lsblk-kname-fstype.txt"))},
  };
  // Devices that get the device-node answer need no entry here, since the fallback that load()
  // sets up for "df " gives them the same text.
  for (const auto& [device, output] : mixedMachineDf()) {
    if (output != fixture("df-device-node-devtmpfs.txt"))
      tools["df -P /dev/" + device] = printed(output);
  }
  dfRun all = dfForAll(mixedMachineDf());
  tools[all.commandLine] = printed(all.output);
  return tools;
}

class StorageCollector : public ::testing::Test {
 protected:
  void SetUp() override {
    deps.env->SetFile("/proc/diskstats", fixture("diskstats-mixed-disks.txt"));
    tools.canned = mixedMachine();
  }

  // load() clears the earlier commands first, so what a test changed in the table since the last
  // call takes full effect.
  Result<model::PerformanceStorages> collect() {
    tools.load(*deps.env);
    return storageCollector(deps, *log.log).Collect();
  }

  // Stops at the table of sizes and mounts, so a case can look at a device without giving it a
  // diskstats line.
  Result<diskInfoTable> diskInfo() {
    tools.load(*deps.env);
    return storageCollector(deps, *log.log).getDiskInfo();
  }

  fakeDeps deps;
  fakeTools tools;
  // This initialiser runs while gtest constructs the fixture, when the current test is already
  // known, so the logger can take its name.
  logger::testing::captured log = captureLog();
};

// The index counts mounted partitions only: sda2 is skipped, so sda3 gets 1. mm is missing
// altogether, as neither mmcblk0 nor mmcblk0p1 is mounted and no line names a disk mm itself.
TEST_F(StorageCollector, DisksAreListedByNameWithTheirMountedPartitionsInFileOrder) {
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  EXPECT_EQ(a->Name, "storage");
  EXPECT_EQ(a->Type, "performanceStorages");
  EXPECT_EQ(a->CreatedBy, "/agent/plugin/performance");
  ASSERT_TRUE(a->Storages);
  std::vector<std::string> names;
  for (const auto& s : *a->Storages) {
    std::string entry = s.Name + ":";
    if (s.Partitions) {
      for (const auto& p : *s.Partitions) entry += " " + p.Name + "#" + std::to_string(p.Index);
    }
    names.push_back(entry);
    EXPECT_EQ(s.Type, "performanceStorage");
    EXPECT_EQ(s.CreatedBy, "/agent/plugin/performance");
  }
  // loop0, sr0 and zram0 are no disks; sda2, nvme0n1, mmcblk0 and mmcblk0p1 are not mounted.
  EXPECT_THAT(names,
              ElementsAre("dm-: dm-0#0", "md: md0#0", "nvme0: nvme0n1p1#0", "sda: sda1#0 sda3#1"));
}

TEST_F(StorageCollector, DiskCarriesItsCountersAndLsblkSizeWhenDfAnswersForTheDeviceNode) {
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  // Asked about /dev/sda, df reports on the file system that holds the device node. Those figures
  // say nothing about the disk, so the total stays at the size from lsblk and used and free stay
  // zero.
  EXPECT_TRUE(SameRecord(storageNamed(*a, "sda").Metric, {.WriteCompleted = 10250,
                                                          .WriteTimeMs = 20450,
                                                          .ReadCompleted = 20577,
                                                          .ReadTimeMs = 10230,
                                                          .TotalSpaceBytes = 500107862016,
                                                          .DiskTimeTotal = 15680}));
  // A disk known only through its partitions has no figures of its own.
  EXPECT_TRUE(SameRecord(storageNamed(*a, "dm-").Metric, {}));
}

TEST_F(StorageCollector, PartitionSpaceComesFromDfFreeOrTheMountPointLine) {
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  const auto& sda = storageNamed(*a, "sda").Partitions.value();
  ASSERT_THAT(sda, SizeIs(2));

  const auto& boot = sda[0];
  EXPECT_TRUE(boot.Mounted);
  EXPECT_EQ(boot.MountPoint, "/boot");
  EXPECT_EQ(boot.FileSystem, "ext4");
  EXPECT_EQ(boot.Type, "performanceStoragePartition");
  EXPECT_EQ(boot.DriveType, 0u);
  // df counts in KiB: 1000 used and 3000 available become 1024000 and 3072000 bytes. The total is
  // their sum, 4096000.
  EXPECT_TRUE(SameRecord(boot.Metric, {.WriteCompleted = 25,
                                       .WriteTimeMs = 40,
                                       .ReadCompleted = 300,
                                       .ReadTimeMs = 150,
                                       .FreeSpaceBytes = 3072000,
                                       .UsedSpaceBytes = 1024000,
                                       .TotalSpaceBytes = 4096000,
                                       .DiskTimeTotal = 190}));

  // Swap has no df row; its used and free figures come from free -k, again in KiB, and its total
  // is their sum too.
  const auto& swap = sda[1];
  EXPECT_TRUE(swap.Mounted);
  EXPECT_EQ(swap.MountPoint, "[SWAP]");
  EXPECT_EQ(swap.FileSystem, "swap");
  EXPECT_EQ(swap.Metric.UsedSpaceBytes, 262144LL * 1024);
  EXPECT_EQ(swap.Metric.FreeSpaceBytes, 1835004LL * 1024);
  EXPECT_EQ(swap.Metric.TotalSpaceBytes, (262144LL + 1835004LL) * 1024);

  // df names the logical volume /dev/mapper/vg0-root, never /dev/dm-0.
  const auto& root = storageNamed(*a, "dm-").Partitions.value().at(0);
  // With the device name of no use, the row is found by its mount point.
  EXPECT_EQ(root.MountPoint, "/");
  EXPECT_EQ(root.Metric.UsedSpaceBytes, 98765432LL * 1024);
  EXPECT_EQ(root.Metric.FreeSpaceBytes, 352000000LL * 1024);
  EXPECT_EQ(root.Metric.TotalSpaceBytes, (98765432LL + 352000000LL) * 1024);

  EXPECT_EQ(storageNamed(*a, "nvme0").Partitions.value().at(0).FileSystem, "xfs");
}

TEST_F(StorageCollector, EveryRecordOfAnAnswerCarriesOneTime) {
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  EXPECT_FALSE(a->CreateTimeUTC.IsZero());
  EXPECT_EQ(a->CreateTimeUTC.offsetSeconds, 0);
  // Disks and partitions are compared with the answer's own time; reading the clock anew for each
  // record would give times that differ slightly.
  for (const auto& s : *a->Storages) {
    EXPECT_EQ(s.CreateTimeUTC, a->CreateTimeUTC) << s.Name;
    for (const auto& p : s.Partitions.value_or(std::vector<model::PerformanceStoragePartition>{})) {
      EXPECT_EQ(p.CreateTimeUTC, a->CreateTimeUTC) << p.Name;
    }
  }
}

TEST_F(StorageCollector, UnmountedPartitionsAreLoggedEachWithAFreshTransaction) {
  ASSERT_TRUE(collect());
  auto lines = linesWith(log.out->text, "The partition received is unmounted");
  // nvme0n1 and mmcblk0 are whole devices, yet the naming rule makes them partitions of nvme0 and
  // mm, so they are logged here. sda is unmounted as well but counts as a disk and is not.
  ASSERT_THAT(lines, SizeIs(4));
  const char* devices[] = {"/dev/sda2", "/dev/nvme0n1", "/dev/mmcblk0", "/dev/mmcblk0p1"};
  // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8, 9,
  // a or b.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_THAT(lines[i], HasSubstr(" INFO   The partition received is unmounted & hence logging "
                                    "the partition name :: " +
                                    std::string(devices[i])));
    EXPECT_TRUE(std::regex_match(transactionOf(lines[i]), uuid)) << lines[i];
  }
  EXPECT_NE(transactionOf(lines[0]), transactionOf(lines[1]));
}

// What the real df does when one of the devices named fails: the lines of the others, the
// complaint, exit status 1.
env::CommandOutput dfWithout(const std::string& failing, const std::string& complaint) {
  // Works on its own copy of the list. Only the rows lose the failing device; the caller files
  // this answer under the command line that still names it.
  auto outputs = mixedMachineDf();
  std::erase_if(outputs, [&](const auto& o) { return o.first == failing; });
  return {dfForAll(outputs).output, complaint, 1, errors::New("exit status 1")};
}

// Each device then has its own run, as it always had, and the answer is what those runs give.
TEST_F(StorageCollector, DfForAllDevicesThatIsNotCleanFallsBackToOneRunPerDevice) {
  // The answer of an undisturbed run is the measure for the cases below.
  auto clean = collect();
  ASSERT_TRUE(clean) << clean.error()->Error();
  const std::string all = dfForAll(mixedMachineDf()).commandLine;
  std::string heading = fixture("df-device-node-devtmpfs.txt");
  heading = heading.substr(0, heading.find('\n') + 1);
  struct notClean {
    const char* name;
    env::CommandOutput out;
  };
  // The combined output is given up for a word on stderr even if the exit status is 0, and for a
  // number of rows other than one for each of the twelve devices, be it too small or too large.
  const notClean cases[] = {
      {"a complaint with exit status 0",
       {dfForAll(mixedMachineDf()).output, "df: warning: /proc/self/mountinfo is odd\n", 0,
        nullptr}},
      {"a line too few", printed(heading)},
      {"a line too many", printed(dfForAll(mixedMachineDf()).output + "tmpfs 1 1 1 1% /x\n")},
      {"nothing at all", failed("df: cannot read table of mounted file systems\n")},
  };
  for (const auto& c : cases) {
    tools.canned = mixedMachine();
    // Replaces the combined answer alone; the answers for single devices stay good for the second
    // attempt.
    tools.canned[all] = c.out;
    // Without this the df runs of the cases before, and of the clean run, would be counted in.
    deps.env->ran.clear();
    auto a = collect();
    ASSERT_TRUE(a) << c.name << ": " << a.error()->Error();
    // The same answer but for the time it was made at.
    a->CreateTimeUTC = clean->CreateTimeUTC;
    for (auto& s : *a->Storages) {
      s.CreateTimeUTC = clean->CreateTimeUTC;
      if (!s.Partitions) continue;
      for (auto& p : *s.Partitions) p.CreateTimeUTC = clean->CreateTimeUTC;
    }
    EXPECT_TRUE(SameRecord(*a, *clean)) << c.name;
    std::vector<std::string> dfRuns;
    for (const auto& line : deps.env->ran) {
      if (line.starts_with("df ")) dfRuns.push_back(line);
    }
    // The combined run is tried once and first. Then follow the single runs in lsblk's order, for
    // the unmounted devices too.
    std::vector<std::string> want{all};
    for (const auto& [device, output] : mixedMachineDf()) want.push_back("df -P /dev/" + device);
    EXPECT_EQ(dfRuns, want) << c.name;
  }
}

TEST_F(StorageCollector, OneDfForAllDevicesAndMountedFollowsLsblk) {
  ASSERT_TRUE(collect());
  const auto& ran = deps.env->ran;
  // The device listing must come first, as the df command line is made from it.
  EXPECT_EQ(ran.front(), kTypeColumns);
  // The other column set is a second choice, asked for when the first lsblk fails.
  EXPECT_EQ(countStarting(ran, kFstypeColumns), 0);
  EXPECT_EQ(countStarting(ran, "free -k"), 1);
  // Every device but the swap partition, in one run.
  EXPECT_THAT(ran, ::testing::Contains(dfForAll(mixedMachineDf()).commandLine));
  EXPECT_EQ(countStarting(ran, "df "), 1);
  EXPECT_EQ(ran.back(), kFileSystems);
  // Comes after the checks on ran, which is a reference to the live list and grows with this
  // second pass.
  auto info = diskInfo();
  ASSERT_TRUE(info) << info.error()->Error();
  EXPECT_TRUE(info->at("sda1").mounted);
  EXPECT_TRUE(info->at("sda3").mounted);
  EXPECT_FALSE(info->at("sda2").mounted);
  // A device lsblk did not list has no entry, which differs from an entry marked as unmounted.
  EXPECT_FALSE(info->contains("no-such-device"));
}

// A device lsblk lists twice counts once, with its last line, and df is asked about it once.
TEST_F(StorageCollector, DeviceListedTwiceIsAskedOfDfOnce) {
  deps.env->SetFile("/proc/diskstats",
                    "   8  0 sda 1 0 0 0 0 0 0 0 0 0 0\n   8  1 sda1 1 0 0 0 0 0 0 0 0 0 0\n");
  // The command line expected names sda and sda1 once each, although lsblk prints three lines.
  dfRun all = dfForAll({{"sda", fixture("df-device-node-devtmpfs.txt")},
                        {"sda1", fixture("df-boot-1000-used-3000-available.txt")}});
  // sda1 appears first at /old and then at /boot. The later line replaces the earlier one, so
  // /boot is the mount point reported.
  tools.canned[kTypeColumns] = printed(
      "sda 8:0 0 500107862016 0 disk\nsda1 8:1 0 536870912 0 part /old\n"
      "sda1 8:1 0 4194304 0 part /boot\n");
  tools.canned[all.commandLine] = printed(all.output);
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  std::vector<std::string> dfRuns;
  for (const auto& line : deps.env->ran) {
    if (line.starts_with("df ")) dfRuns.push_back(line);
  }
  EXPECT_THAT(dfRuns, ElementsAre(all.commandLine));
  const auto& partitions = storageNamed(*a, "sda").Partitions.value();
  ASSERT_THAT(partitions, SizeIs(1));
  EXPECT_EQ(partitions[0].MountPoint, "/boot");
  EXPECT_EQ(partitions[0].Metric.TotalSpaceBytes, 4096000);
}

// lsblk still lists the whole mixed machine here. The disks are taken from diskstats, so devices
// known to lsblk alone do not appear.
TEST_F(StorageCollector, OnlyLoopDevicesGiveNullStorages) {
  deps.env->SetFile("/proc/diskstats", fixture("diskstats-loop-only.txt"));
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  EXPECT_FALSE(a->Storages.has_value());
  auto text = json::IndentedText(*a);
  ASSERT_TRUE(text);
  // An absent list is written as null, not as an empty array.
  EXPECT_THAT(*text, HasSubstr("\"storages\": null"));
}

TEST_F(StorageCollector, DiskWithoutMountedPartitionsHasNullPartitions) {
  // Only devices this pass lists: the mounted table outlives a pass.
  deps.env->SetFile("/proc/diskstats",
                    "   8  0 sda 1 0 0 0 0 0 0 0 0 0 0\n   8  1 sda1 1 0 0 0 0 0 0 0 0 0 0\n");
  // Neither line has a field after the type, which means not mounted, so sda1 is left out and sda
  // has no partitions to list.
  tools.canned[kTypeColumns] =
      printed("sda 8:0 0 500107862016 0 disk\nsda1 8:1 0 536870912 0 part\n");
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  ASSERT_THAT(*a->Storages, SizeIs(1));
  EXPECT_EQ(a->Storages->at(0).Name, "sda");
  EXPECT_FALSE(a->Storages->at(0).Partitions.has_value());
  auto text = json::IndentedText(*a);
  ASSERT_TRUE(text);
  EXPECT_THAT(*text, HasSubstr("\"partitions\": null"));
}

TEST_F(StorageCollector, OlderLsblkWithoutTypeColumnIsAskedForFileSystemColumns) {
  // A failed first run is not an error in itself; it leads to the second form of the command.
  tools.canned[kTypeColumns] = failed("lsblk: unknown column: TYPE\n");
  tools.canned[kFstypeColumns] = printed(fixture("lsblk-fstype-columns.txt"));
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  EXPECT_THAT(deps.env->ran, ::testing::Contains(kFstypeColumns));
  const auto& sda = storageNamed(*a, "sda");
  // In this form the sixth column holds a file system type instead of a device type. Sizes and
  // mount points must come out as they do from the usual listing.
  EXPECT_EQ(sda.Metric.TotalSpaceBytes, 500107862016);
  ASSERT_THAT(*sda.Partitions, SizeIs(2));
  EXPECT_EQ(sda.Partitions->at(0).MountPoint, "/boot");
  EXPECT_EQ(sda.Partitions->at(0).Metric.TotalSpaceBytes, 4096000);
  EXPECT_EQ(sda.Partitions->at(1).MountPoint, "[SWAP]");
  EXPECT_EQ(storageNamed(*a, "dm-").Partitions->at(0).MountPoint, "/");
}

TEST_F(StorageCollector, FailuresThatFailTheAnswer) {
  struct failCase {
    const char* name;
    std::map<std::string, env::CommandOutput> outputs;
    std::string want;
  };
  // When the second lsblk gives nothing to read, the message names that second command. Output
  // made up of blank lines counts as nothing.
  const std::string blank =
      "Blank Data get from command lsblk -nl -b -o "
      "KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT";
  // The df case needs two answers: the combined run fails first, and the single run for sda1 must
  // fail too before the answer does. The error is then the tool's stderr text, newline included.
  const failCase cases[] = {
      {"both lsblk runs fail: the second error",
       {{kTypeColumns, failed("lsblk: unknown column: TYPE\n")},
        {kFstypeColumns, failed("lsblk: cannot open /sys/dev/block\n")}},
       "lsblk: cannot open /sys/dev/block\n"},
      {"second lsblk prints nothing",
       {{kTypeColumns, failed("x\n")}, {kFstypeColumns, printed("")}},
       blank},
      {"second lsblk prints blank lines only",
       {{kTypeColumns, failed("x\n")}, {kFstypeColumns, printed("\n\n")}},
       blank},
      {"df of a mounted partition fails",
       {{"df -P /dev/sda1", failed("df: /dev/sda1: Permission denied\n")},
        {dfForAll(mixedMachineDf()).commandLine,
         dfWithout("sda1", "df: /dev/sda1: Permission denied\n")}},
       "df: /dev/sda1: Permission denied\n"},
      {"free fails",
       {{"free -k", failed("free: cannot read /proc/meminfo\n")}},
       "free: cannot read /proc/meminfo\n"},
  };
  for (const auto& c : cases) {
    tools.canned = mixedMachine();
    // The case's answers are laid over a complete machine, so nothing else can be the cause of the
    // failure.
    for (const auto& [line, out] : c.outputs) tools.canned[line] = out;
    deps.env->ran.clear();
    auto a = collect();
    ASSERT_FALSE(a) << c.name;
    EXPECT_EQ(a.error()->Error(), c.want) << c.name;
    // The collector gives up before it asks for the file systems.
    EXPECT_EQ(countStarting(deps.env->ran, kFileSystems), 0) << c.name;
  }
}

TEST_F(StorageCollector, UnreadableDiskstatsFailsBeforeAnyToolRuns) {
  fakeDeps bare;
  // The tools would answer here, so an empty list of runs means that none was started, not that
  // one failed.
  tools.load(*bare.env);
  auto a = storageCollector(bare, *log.log).Collect();
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error()->Error(), "open /proc/diskstats: no such file or directory");
  EXPECT_THAT(bare.env->ran, IsEmpty());
}

// Unlike the failures above, this one costs the partitions their file system type and nothing
// more: the space figures remain and a single error line is logged.
TEST_F(StorageCollector, FailedFileSystemListingOnlyEmptiesFileSystems) {
  tools.canned[kFileSystems] = failed("lsblk: failed to access sysfs directory\n");
  auto a = collect();
  ASSERT_TRUE(a) << a.error()->Error();
  const auto& boot = storageNamed(*a, "sda").Partitions->at(0);
  EXPECT_EQ(boot.FileSystem, "");
  EXPECT_EQ(boot.Metric.TotalSpaceBytes, 4096000);
  auto lines = linesWith(log.out->text, "Failed to fetch Partition filesystem data");
  ASSERT_THAT(lines, SizeIs(1));
  EXPECT_THAT(lines[0], HasSubstr(" ERROR  exit status 1 Failed to fetch Partition filesystem data "
                                  "using lsblk -nl -o KNAME,FSTYPE"));
}

TEST_F(StorageCollector, OddToolOutputGivesZeroFiguresNotAFault) {
  struct oddCase {
    const char* name;
    std::string lsblk;
    std::string df;  // for /dev/<device>; empty: the device-node answer
    std::string device;
    diskStatus want;
  };
  // Figures are bytes. A df row too short to use leaves lsblk's size as the total, as 536870912
  // shows. A single bad figure counts as 0 and the rest of the row is used: "x" used and 3000
  // available give 0, 3072000 and a total of 3072000. 9223372036854775807 is the largest signed
  // 64-bit number, so it cannot be multiplied by 1024 and counts as 0 too. Mount points keep inner
  // blanks and lose trailing ones, and are matched whole: /srv/a does not stand in for /srv/a b.
  const oddCase cases[] = {
      {"lsblk line of fewer than five fields and no df figures",
       "sdb 8:16\n",
       "",
       "sdb",
       {0, 0, 0, false, ""}},
      {"unreadable lsblk size and no df figures",
       "sdc 8:32 0 huge 0 disk\n",
       "",
       "sdc",
       {0, 0, 0, false, ""}},
      {"df line for the device shorter than four fields",
       "sda1 8:1 0 536870912 0 part /boot\n",
       "/dev/sda1 4096\n",
       "sda1",
       {536870912, 0, 0, true, "/boot"}},
      {"unreadable df figure",
       "sda1 8:1 0 536870912 0 part /boot\n",
       "/dev/sda1 4096 x 3000 25% /boot\n",
       "sda1",
       {3072000, 0, 3072000, true, "/boot"}},
      {"df figure too large to count in bytes",
       "sda1 8:1 0 536870912 0 part /boot\n",
       "/dev/sda1 1 9223372036854775807 3000 25% /boot\n",
       "sda1",
       {3072000, 0, 3072000, true, "/boot"}},
      {"short lines are passed over and the first mount-point line wins",
       "dm-1 253:1 0 1000000 0 lvm /srv\n",
       "/dev/mapper/vg0-srv 10\n/dev/mapper/vg0-srv 10 1000 3000 1% /srv\n"
       "/dev/mapper/other 10 5 5 1% /srv\n",
       "dm-1",
       {4096000, 1024000, 3072000, true, "/srv"}},
      {"mount point with blanks and a colon",
       "sdb1 8:17 0 1000 0 part /media/V M T o o l s:2  \n",
       "",
       "sdb1",
       {1000, 0, 0, true, "/media/V M T o o l s:2"}},
      {"logical volume mounted where the path has blanks",
       "dm-1 253:1 0 1000000 0 lvm /srv/a b\n",
       "/dev/mapper/vg0-a 10 1 1 1% /srv/a\n/dev/mapper/vg0-ab 10 1000 3000 1% /srv/a b\n",
       "dm-1",
       {4096000, 1024000, 3072000, true, "/srv/a b"}},
  };
  for (const auto& c : cases) {
    // Replaces the whole table, free included, which these cases can do without because none of
    // them lists swap.
    tools.canned = {{kTypeColumns, printed(c.lsblk)}};
    // With one device the combined run and the device's own run are the same command line, so this
    // entry answers both.
    if (!c.df.empty()) tools.canned["df -P /dev/" + c.device] = printed(c.df);
    auto info = diskInfo();
    ASSERT_TRUE(info) << c.name << ": " << info.error()->Error();
    // An lsblk line that is too short to give a size still gets its device an entry, filled with
    // zeros.
    ASSERT_TRUE(info->contains(c.device)) << c.name;
    const diskStatus& got = info->at(c.device);
    EXPECT_EQ(got.total, c.want.total) << c.name;
    EXPECT_EQ(got.used, c.want.used) << c.name;
    EXPECT_EQ(got.free, c.want.free) << c.name;
    EXPECT_EQ(got.mounted, c.want.mounted) << c.name;
    EXPECT_EQ(got.mountpoint, c.want.mountpoint) << c.name;
  }
}

TEST(GetStorageStats, KibColumnsTwoAndThree) {
  struct statsCase {
    std::vector<std::string> fields;
    storageStats want;
  };
  // Fields 2 and 3, counted from 0, are used and free in KiB, and the total is their sum: 262144
  // and 1835004 make 268435456 + 1879044096 = 2147479552 bytes. Field 1 plays no part, as the
  // fourth case shows with 4096 there and a total of 3072000. Fewer than four fields give zeros
  // throughout. 9007199254740992 is 2^53; times 1024 it is 2^63, one more than a signed 64-bit
  // number holds, so it counts as 0.
  const statsCase cases[] = {
      {{"/dev/sda1", "4096", "1000", "3000", "25%", "/boot"}, {1024000, 3072000, 4096000}},
      {{"Swap", "2097148", "262144", "1835004"}, {268435456, 1879044096, 2147479552}},
      {{"/dev/sda1", "4096", "1000"}, {0, 0, 0}},
      {{"/dev/sda1", "4096", "-", "3000"}, {0, 3072000, 3072000}},
      {{"/dev/sda1", "1", "9007199254740992", "1"}, {0, 1024, 1024}},
  };
  for (const auto& c : cases) {
    storageStats got = getStorageStats(c.fields);
    EXPECT_EQ(got.used, c.want.used) << c.fields.size();
    EXPECT_EQ(got.free, c.want.free) << c.fields.size();
    EXPECT_EQ(got.total, c.want.total) << c.fields.size();
  }
}

}  // namespace
}  // namespace kelvane::collectors
