/*
 * Tests how parsed /proc/diskstats lines and a table of disk information become storage records,
 * and how the lsblk listing supplies the file system types. The tests go from the inside out:
 * getMetric on the fields of one line, getStorages on names, grouping and order, then Build on the
 * finished record. Small helpers make input that holds just what a test is about. Commands are
 * answered by a FakeEnv and log lines are captured, so the disks of the machine running the tests
 * play no part.
 */
#include "collectors/storage/storageRecords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "collectors/storage/storageTestKit.h"
#include "support/sameRecord.h"

namespace kelvane::collectors {
namespace {

using namespace storagetest;
using kelvane::testing::SameRecord;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// /proc/diskstats lines for the given device names, counters all 1.
procParser::Data diskstatsOf(const std::vector<std::string>& names) {
  procParser::Data d;
  for (const auto& n : names) {
    // Two device numbers, the name and eleven counters. The numbers are the same for each device,
    // so grouping can rest on the name alone.
    d.Lines.push_back({{"8", "0", n, "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}});
  }
  return d;
}

// A disk-information table that says only which of the devices are mounted.
diskInfoTable mountedOnly(const std::vector<std::string>& devices,
                          const std::set<std::string>& mounted) {
  diskInfoTable info;
  // The index operator creates an entry for an unmounted device too, with its flag false. A name
  // in mounted that is not in devices gets no entry.
  for (const auto& d : devices) info[d].mounted = mounted.contains(d);
  return info;
}

// Counting from 0, the figures come from fields 3 (reads completed), 6 (read time), 7 (writes
// completed), 10 (write time) and 12 (io time).
TEST(GetMetric, CountersByColumnAndZeroWhereTheLineFallsShort) {
  struct metricCase {
    const char* name;
    std::vector<std::string> fields;
    model::PerformanceStorageMetric want;  // every other figure zero
  };
  // A field that is missing or cannot be read leaves its own figure at zero and does not disturb
  // those after it: "x" and "-" give 0 while the 5, 6 and 12.5 on the same line are kept.
  // 18446744073709551616 is 2^64, one more than 64 bits can hold, and also counts as 0.
  const metricCase cases[] = {
      {"full kernel line",
       {"8",     "0", "sda",   "20577", "6412", "2142396", "10230", "10250", "8765", "901234",
        "20450", "0", "15680", "30680", "0",    "0",       "0",     "0",     "1024", "310"},
       {.WriteCompleted = 10250,
        .WriteTimeMs = 20450,
        .ReadCompleted = 20577,
        .ReadTimeMs = 10230,
        .DiskTimeTotal = 15680}},
      {"only reads completed", {"8", "0", "sda", "7"}, {.ReadCompleted = 7}},
      {"stops before the io time",
       {"8", "0", "sda", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
       {.WriteCompleted = 5, .WriteTimeMs = 8, .ReadCompleted = 1, .ReadTimeMs = 4}},
      {"unreadable counters",
       {"8", "0", "sda", "x", "0", "0", "-", "5", "0", "0", "6", "0", "12.5"},
       {.WriteCompleted = 5, .WriteTimeMs = 6, .DiskTimeTotal = 12.5}},
      {"counter beyond 64 bits",
       {"8", "0", "sda", "18446744073709551616", "0", "0", "3"},
       {.ReadTimeMs = 3}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRecord(storageRecordBuilder::getMetric(c.fields), c.want)) << c.name;
  }
}

// The disk's name is a prefix of the device's name, so a partition can bring its disk into being
// without a line for the disk itself, as xvdb2 does for xvdb.
TEST(GetStorages, PrefixRuleDecidesDisksAndTheirPartitions) {
  struct prefixCase {
    const char* name;
    std::vector<std::string> devices;
    std::set<std::string> mounted;
    // disk -> its partitions; an empty list stands for no partition list at all
    std::map<std::string, std::vector<std::string>> want;
  };
  // The whole device can land among the partitions: nvme0n1 is listed under nvme0, md0 under md
  // and dm-0 under dm-. In the last case some bare prefixes are marked as mounted and still make
  // no disk.
  const prefixCase cases[] = {
      {"sda a disk, sda1 and sda15 its partitions",
       {"sda", "sda1", "sda15"},
       {"sda1", "sda15"},
       {{"sda", {"sda1", "sda15"}}}},
      {"xvdb2 alone makes the disk xvdb", {"xvdb2"}, {"xvdb2"}, {{"xvdb", {"xvdb2"}}}},
      {"nvme names split after one character",
       {"nvme0n1", "nvme0n1p1"},
       {"nvme0n1", "nvme0n1p1"},
       {{"nvme0", {"nvme0n1", "nvme0n1p1"}}}},
      {"dm-0, mmcblk0p1 and md0",
       {"dm-0", "mmcblk0p1", "md0"},
       {"dm-0", "mmcblk0p1", "md0"},
       {{"dm-", {"dm-0"}}, {"mm", {"mmcblk0p1"}}, {"md", {"md0"}}}},
      {"hda and sdb disks without mounted partitions",
       {"hda", "sdb", "sdb1"},
       {},
       {{"hda", {}}, {"sdb", {}}}},
      {"virtio disks vda and vdb with their partitions vda1 and vdb1",
       {"vda", "vda1", "vdb", "vdb1"},
       {"vda1", "vdb1"},
       {{"vda", {"vda1"}}, {"vdb", {"vdb1"}}}},
      {"xvd names keep their meaning beside vd",
       {"xvda", "xvda1"},
       {"xvda1"},
       {{"xvda", {"xvda1"}}}},
      {"past the 26th disk every letter names the disk",
       {"sdz", "sdz1", "sdaa", "sdaa1", "sdzz", "sdzz3", "xvdab1", "hdab2", "vdab1"},
       {"sdz1", "sdaa1", "sdzz3", "xvdab1", "hdab2", "vdab1"},
       {{"sdz", {"sdz1"}},
        {"sdaa", {"sdaa1"}},
        {"sdzz", {"sdzz3"}},
        {"xvdab", {"xvdab1"}},
        {"hdab", {"hdab2"}},
        {"vdab", {"vdab1"}}}},
      {"past the 10th NVMe drive every digit names the drive",
       {"nvme9n1p1", "nvme10n1", "nvme10n1p2", "nvme15n1p1"},
       {"nvme9n1p1", "nvme10n1", "nvme10n1p2", "nvme15n1p1"},
       {{"nvme9", {"nvme9n1p1"}},
        {"nvme10", {"nvme10n1", "nvme10n1p2"}},
        {"nvme15", {"nvme15n1p1"}}}},
      {"other devices and bare prefixes are no disks",
       {"loop0", "sr0", "zram0", "sd", "m", "hd", "vd", "nvme"},
       {"loop0", "sd", "m", "vd"},
       {}},
  };
  auto log = captureLog();
  for (const auto& c : cases) {
    kelvane::testing::FakeEnv env;
    storageRecordBuilder u{*log.log, env};
    auto got = u.getStorages(json::Time::NowUTC(), diskstatsOf(c.devices),
                             mountedOnly(c.devices, c.mounted));
    // No disks means no list at all, not an empty one.
    if (c.want.empty()) {
      EXPECT_FALSE(got.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.name;
    std::map<std::string, std::vector<std::string>> seen;
    std::vector<std::string> order;
    for (const auto& s : *got) {
      order.push_back(s.Name);
      // A disk with no mounted partition has no partition list. at() throws for a disk the case
      // does not expect, which fails the test.
      EXPECT_EQ(s.Partitions.has_value(), !c.want.at(s.Name).empty()) << c.name << " " << s.Name;
      auto& parts = seen[s.Name];
      // value_or returns a new vector, which the range-for keeps alive for the length of the loop.
      for (const auto& p :
           s.Partitions.value_or(std::vector<model::PerformanceStoragePartition>{})) {
        // The index is the position within the disk's own list, from 0; parts has not yet grown by
        // this partition.
        EXPECT_EQ(p.Index, static_cast<int32_t>(parts.size())) << c.name << " " << p.Name;
        parts.push_back(p.Name);
      }
    }
    EXPECT_EQ(seen, c.want) << c.name;
    // Checked on a separate list because the map above sorts its keys and would hide a wrong
    // order.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << c.name;
  }
}

TEST(GetStorages, PartitionBeforeItsDiskThenTheDiskLineSetsTheCounters) {
  auto log = captureLog();
  kelvane::testing::FakeEnv env;
  storageRecordBuilder u{*log.log, env};
  procParser::Data d;
  // sdb1 comes before its disk, and the later sdb lines must not drop it. Of the two sdb lines the
  // last one counts, hence 200 and not 100. The empty line and the one without a name are passed
  // over.
  d.Lines = {{{"8", "17", "sdb1", "5"}}, {{"8", "16", "sdb", "100"}}, {{}}, {{"8", "16"}},
             {{"8", "18", "sdb2", "6"}}, {{"8", "16", "sdb", "200"}}};
  json::Time t = json::Time::NowUTC();
  auto got = u.getStorages(t, d, mountedOnly({"sdb1", "sdb2"}, {"sdb1", "sdb2"}));
  ASSERT_TRUE(got);
  ASSERT_THAT(*got, SizeIs(1));
  const auto& sdb = got->at(0);
  EXPECT_EQ(sdb.Metric.ReadCompleted, 200);
  EXPECT_EQ(sdb.CreateTimeUTC, t);
  ASSERT_THAT(*sdb.Partitions, SizeIs(2));
  EXPECT_EQ(sdb.Partitions->at(0).Metric.ReadCompleted, 5);
  EXPECT_EQ(sdb.Partitions->at(1).Index, 1);
  EXPECT_EQ(sdb.Partitions->at(1).Metric.ReadCompleted, 6);
}

TEST(StorageRecordBuilder, SpaceMountAndFileSystemComeFromThePartitionsOwnEntries) {
  auto log = captureLog();
  kelvane::testing::FakeEnv env;
  // Build takes the file system types from this command, so the answer must be in place before the
  // call. sda2 is left out and ends up with an empty type.
  env.SetCommand(kFileSystems, printed("sda1 ext4\n"));
  storageRecordBuilder u{*log.log, env};
  // The values are total, used, free, mounted and mount point. The disk gets non-zero used and
  // free figures here, so the zeros expected below mean they were dropped.
  diskInfoTable info{{"sda", {1000, 7, 8, false, ""}},
                     {"sda1", {400, 100, 300, true, "/boot"}},
                     {"sda2", {0, 0, 0, true, ""}}};
  json::Time t = json::Time::NowUTC();
  auto a = u.Build(t, diskstatsOf({"sda", "sda1", "sda2"}), info);
  EXPECT_EQ(a.CreateTimeUTC, t);
  EXPECT_EQ(a.Name, "storage");
  EXPECT_EQ(a.Type, "performanceStorages");
  EXPECT_EQ(a.EndpointID, "");
  ASSERT_THAT(*a.Storages, SizeIs(1));
  const auto& sda = a.Storages->at(0);
  EXPECT_EQ(sda.Metric.TotalSpaceBytes, 1000);
  // A disk's own used and free figures are never reported.
  EXPECT_EQ(sda.Metric.UsedSpaceBytes, 0);
  EXPECT_EQ(sda.Metric.FreeSpaceBytes, 0);
  ASSERT_THAT(*sda.Partitions, SizeIs(2));
  const auto& p1 = sda.Partitions->at(0);
  EXPECT_TRUE(p1.Mounted);
  EXPECT_EQ(p1.MountPoint, "/boot");
  EXPECT_EQ(p1.FileSystem, "ext4");
  EXPECT_EQ(p1.Metric.TotalSpaceBytes, 400);
  EXPECT_EQ(p1.Metric.UsedSpaceBytes, 100);
  EXPECT_EQ(p1.Metric.FreeSpaceBytes, 300);
  EXPECT_EQ(p1.Metric.ReadCompleted, 1);
  // Mounted, but with nothing else known: all empty.
  const auto& p2 = sda.Partitions->at(1);
  EXPECT_TRUE(p2.Mounted);
  EXPECT_EQ(p2.MountPoint, "");
  EXPECT_EQ(p2.FileSystem, "");
  EXPECT_EQ(p2.Metric.TotalSpaceBytes, 0);
}

TEST(GetPartitionFileSystems, ParsesLsblkAndLogsTheTableAsALiteral) {
  auto log = captureLog();
  kelvane::testing::FakeEnv env;
  env.SetCommand(kFileSystems, printed(fixture("lsblk-kname-fstype.txt")));
  auto table = getPartitionFileSystems(*log.log, env);
  EXPECT_EQ(env.ran, (std::vector<std::string>{kFileSystems}));
  EXPECT_EQ(table.at("sda1"), "ext4");
  EXPECT_EQ(table.at("loop0"), "squashfs");
  // A device without a file system keeps its entry, with an empty type.
  EXPECT_EQ(table.at("sda"), "");
  EXPECT_THAT(table, SizeIs(13));
  auto lines = linesWith(log.out->text, "Partition filesystem mapping");
  ASSERT_THAT(lines, SizeIs(1));
  // The table is logged in the syntax of a Go map literal, with the keys in sorted order.
  EXPECT_THAT(
      lines[0],
      HasSubstr(" DEBUG  Partition filesystem mapping: map[string]string{\"dm-0\":\"ext4\", "
                "\"loop0\":\"squashfs\", \"md0\":\"ext4\", \"mmcblk0\":\"\", "
                "\"mmcblk0p1\":\"vfat\", \"nvme0n1\":\"\", \"nvme0n1p1\":\"xfs\", "
                "\"sda\":\"\", \"sda1\":\"ext4\", \"sda2\":\"ext4\", \"sda3\":\"swap\", "
                "\"sr0\":\"\", \"zram0\":\"\"}"));
  EXPECT_NE(transactionOf(lines[0]), "kelvane");
}

TEST(GetPartitionFileSystems, SplitsAtEverySingleBlank) {
  auto log = captureLog();
  kelvane::testing::FakeEnv env;
  // The name is the first piece and the type the last. "sdz" alone is both; "sdy  " ends in an
  // empty piece, so its type is empty; "sdx ext4 extra" gives extra. A tab does not separate and
  // stays in the name, and empty lines add nothing.
  env.SetCommand(kFileSystems, printed("sdz\nsdy  \nsdx ext4 extra\nsdw\t ntfs\n\n"));
  auto table = getPartitionFileSystems(*log.log, env);
  EXPECT_EQ(table,
            (fileSystemTable{{"sdz", "sdz"}, {"sdy", ""}, {"sdx", "extra"}, {"sdw\t", "ntfs"}}));
}

TEST(GetPartitionFileSystems, AFailedRunGivesAnEmptyTableAndAnErrorLine) {
  struct runCase {
    const char* name;
    env::CommandOutput out;
    std::string messageID;
  };
  // A non-zero exit discards the output even where it holds a usable line, as in the second case.
  // The text of the run's error leads the logged message.
  const runCase cases[] = {
      {"cannot start",
       {"", "", -1, errors::New("cannot start \"lsblk\": no such program")},
       "cannot start \"lsblk\": no such program"},
      {"non-zero exit despite output",
       {"sda1 ext4\n", "warning\n", 32, errors::New("exit status 32")},
       "exit status 32"},
  };
  auto log = captureLog();
  for (const auto& c : cases) {
    // One captured logger serves both cases, so the lines of the case before must go or the count
    // below would be off.
    log.out->text.clear();
    kelvane::testing::FakeEnv env;
    env.SetCommand(kFileSystems, c.out);
    auto table = getPartitionFileSystems(*log.log, env);
    EXPECT_THAT(table, IsEmpty()) << c.name;
    auto lines = linesWith(log.out->text, "Failed to fetch");
    ASSERT_THAT(lines, SizeIs(1)) << c.name;
    EXPECT_THAT(lines[0], HasSubstr(" ERROR  " + c.messageID +
                                    " Failed to fetch Partition filesystem data using lsblk -nl "
                                    "-o KNAME,FSTYPE"))
        << c.name;
    // The table is logged after a successful run only.
    EXPECT_THAT(linesWith(log.out->text, "mapping"), IsEmpty()) << c.name;
  }
}

TEST(FileSystemTableLiteral, EmptyAndQuoted) {
  EXPECT_EQ(fileSystemTableLiteral({}), "map[string]string{}");
  // The quote and the backslash each get a backslash put before them, in keys as well as in
  // values.
  EXPECT_EQ(fileSystemTableLiteral({{"a\"b", "x\\y"}}), "map[string]string{\"a\\\"b\":\"x\\\\y\"}");
}

}  // namespace
}  // namespace kelvane::collectors
