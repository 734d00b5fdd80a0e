/*
 * Describes disks, their mounted partitions, and the I/O counters and space of both. The answer
 * holds a list of disks and a disk holds a list of partitions; both levels use the same metric
 * struct, though a disk fills in fewer of its space figures. Counters come from /proc/diskstats,
 * space from df, free and lsblk. The counters run from boot, so rates and mean times come from the
 * difference between two answers.
 */
#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

struct PerformanceStorageMetric {
  double IdleTime{};
  int64_t WriteCompleted{};
  // Divided by the writes of the same span it gives the mean time of a write: 600 ms more for 200
  // more writes is 3 ms. Without a new write there is nothing to divide by.
  int64_t WriteTimeMs{};
  uint64_t AvgDiskWriteQueueLength{};
  uint32_t AvgDiskSecPerWrite{};
  int64_t ReadCompleted{};
  int64_t ReadTimeMs{};
  uint64_t AvgDiskReadQueueLength{};
  uint32_t AvgDiskSecPerRead{};
  // In a disk's metric 0 means not filled in, not a full disk.
  int64_t FreeSpaceBytes{};
  int64_t UsedSpaceBytes{};
  // With 100000 blocks of 1 KiB, 40000 used and 55000 available, this is 95000 * 1024 = 97280000
  // bytes, and the 5000 reserved blocks are left out. A partition's used share of this total is
  // the one df shows as its percentage.
  int64_t TotalSpaceBytes{};
  // Overlapping requests count once here but separately in the read and write times, so this can
  // be less than those two together.
  double DiskTimeTotal{};
  KELVANE_FIELDS(
      PerformanceStorageMetric,
      KELVANE_FIELD(IdleTime, "idleTime", "Always 0: not measured on this platform."),
      KELVANE_FIELD(WriteCompleted, "writeCompleted",
                    "Writes completed since boot: /proc/diskstats, 8th column."),
      KELVANE_FIELD(WriteTimeMs, "writeTimeMs",
                    "Milliseconds spent writing since boot: /proc/diskstats, 11th column."),
      KELVANE_FIELD(AvgDiskWriteQueueLength, "avgDiskWriteQueueLength",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(AvgDiskSecPerWrite, "avgDiskSecPerWrite",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(ReadCompleted, "readCompleted",
                    "Reads completed since boot: /proc/diskstats, 4th column."),
      KELVANE_FIELD(ReadTimeMs, "readTimeMs",
                    "Milliseconds spent reading since boot: /proc/diskstats, 7th column."),
      KELVANE_FIELD(AvgDiskReadQueueLength, "avgDiskReadQueueLength",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(AvgDiskSecPerRead, "avgDiskSecPerRead",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(FreeSpaceBytes, "freeSpaceBytes",
                    "Bytes, partitions only: the Available column of `df -P /dev/<name>` times "
                    "1024 (the free column of the Swap line of `free -k` for swap); 0 for a disk."),
      KELVANE_FIELD(UsedSpaceBytes, "usedSpaceBytes",
                    "Bytes, partitions only: the Used column of `df -P /dev/<name>` times 1024 "
                    "(the used column of the Swap line of `free -k` for swap); 0 for a disk."),
      KELVANE_FIELD(
          TotalSpaceBytes, "totalSpaceBytes",
          "Bytes. For a partition, and for a disk that holds a file system itself (a whole-disk "
          "virtual machine's): the Used plus the Available column of `df -P` times 1024, so "
          "without the blocks the file system reserves (swap: used plus free of `free -k`). "
          "Otherwise, and where df reports nothing: the device size of `lsblk -b`."),
      KELVANE_FIELD(DiskTimeTotal, "diskTimeTotal",
                    "Milliseconds spent doing I/O since boot: /proc/diskstats, 13th column."))
};

struct PerformanceStoragePartition : ItemHead {
  std::string FileSystem;
  bool Mounted{};
  // Not always a path: a swap area has a marker in brackets here, so test for it before using the
  // value as a directory.
  std::string MountPoint;
  uint32_t DriveType{};
  PerformanceStorageMetric Metric;
  KELVANE_FIELDS(
      PerformanceStoragePartition, KELVANE_FIELDS_OF(ItemHead),
      KELVANE_FIELD(
          FileSystem, "fileSystem",
          "The FSTYPE column of `lsblk -nl -o KNAME,FSTYPE`, e.g. \"ext4\"; empty when unknown."),
      KELVANE_FIELD(Mounted, "mounted",
                    "Always true: partitions without a mount point (lsblk MOUNTPOINT, swap "
                    "included) are left out."),
      KELVANE_FIELD(MountPoint, "mountPoint",
                    "The MOUNTPOINT column of `lsblk`, e.g. \"/boot\" or \"[SWAP]\"."),
      KELVANE_FIELD(DriveType, "driveType", "Always 0."),
      KELVANE_FIELD(Metric, "metric", "The partition's I/O counters and space."))
};

// Index is 0 for a disk and the order of disks is not fixed, so Name is what tells them apart.
struct PerformanceStorage : ItemHead {
  PerformanceStorageMetric Metric;
  // Null rather than an empty list, so check before walking it.
  json::List<PerformanceStoragePartition> Partitions;
  KELVANE_FIELDS(
      PerformanceStorage, KELVANE_FIELDS_OF(ItemHead),
      KELVANE_FIELD(Metric, "metric",
                    "The disk's I/O counters; of the space figures only totalSpaceBytes."),
      KELVANE_FIELD(Partitions, "partitions",
                    "The disk's mounted partitions in /proc/diskstats order; null when none is "
                    "mounted (also when the file system is on the whole disk)."))
};

struct PerformanceStorages : ListHead {
  // The name prefixes also admit device-mapper and software RAID devices such as dm-0 and md0.
  // Their I/O shows up again on the disks beneath them, so a sum over the list can count it twice.
  json::List<PerformanceStorage> Storages;
  KELVANE_FIELDS(PerformanceStorages, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Storages, "storages",
                               "Every disk of /proc/diskstats whose name starts with hd, sd, xvd, "
                               "dm, m or nvme, in no set order; null when there is none."))
};

}  // namespace kelvane::model
