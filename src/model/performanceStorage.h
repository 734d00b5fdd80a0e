/*
 * Describes the storage answer as a tree: the list head holds the storages, and each storage holds
 * its partitions. Storages and partitions share one metric struct, so both levels report the same
 * keys. The levels are independent values; a storage's metric is not built from its partitions
 * here.
 */
#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

// Mixes activity counters with space figures. Used, free and total space are three stored values,
// and nothing here makes them add up.
struct PerformanceStorageMetric {
  double IdleTime{};
  int64_t WriteCompleted{};
  int64_t WriteTimeMs{};
  uint64_t AvgDiskWriteQueueLength{};
  // Unsigned, so a negative value assigned here wraps around: -1 becomes 4294967295. A computed
  // difference has to be checked before it is stored.
  uint32_t AvgDiskSecPerWrite{};
  int64_t ReadCompleted{};
  int64_t ReadTimeMs{};
  uint64_t AvgDiskReadQueueLength{};
  uint32_t AvgDiskSecPerRead{};
  int64_t FreeSpaceBytes{};
  int64_t UsedSpaceBytes{};
  int64_t TotalSpaceBytes{};
  double DiskTimeTotal{};
  KELVANE_FIELDS(PerformanceStorageMetric, KELVANE_FIELD(IdleTime, "idleTime"),
                 KELVANE_FIELD(WriteCompleted, "writeCompleted"),
                 KELVANE_FIELD(WriteTimeMs, "writeTimeMs"),
                 KELVANE_FIELD(AvgDiskWriteQueueLength, "avgDiskWriteQueueLength"),
                 KELVANE_FIELD(AvgDiskSecPerWrite, "avgDiskSecPerWrite"),
                 KELVANE_FIELD(ReadCompleted, "readCompleted"),
                 KELVANE_FIELD(ReadTimeMs, "readTimeMs"),
                 KELVANE_FIELD(AvgDiskReadQueueLength, "avgDiskReadQueueLength"),
                 KELVANE_FIELD(AvgDiskSecPerRead, "avgDiskSecPerRead"),
                 KELVANE_FIELD(FreeSpaceBytes, "freeSpaceBytes"),
                 KELVANE_FIELD(UsedSpaceBytes, "usedSpaceBytes"),
                 KELVANE_FIELD(TotalSpaceBytes, "totalSpaceBytes"),
                 KELVANE_FIELD(DiskTimeTotal, "diskTimeTotal"))
};

// The item head comes first in the key order, then the mount details, then the metric.
struct PerformanceStoragePartition : ItemHead {
  std::string FileSystem;
  // Starts false, so a partition counts as not mounted until the filling code says otherwise.
  bool Mounted{};
  std::string MountPoint;
  uint32_t DriveType{};
  PerformanceStorageMetric Metric;
  KELVANE_FIELDS(PerformanceStoragePartition, KELVANE_FIELDS_OF(ItemHead),
                 KELVANE_FIELD(FileSystem, "fileSystem"), KELVANE_FIELD(Mounted, "mounted"),
                 KELVANE_FIELD(MountPoint, "mountPoint"), KELVANE_FIELD(DriveType, "driveType"),
                 KELVANE_FIELD(Metric, "metric"))
};

struct PerformanceStorage : ItemHead {
  PerformanceStorageMetric Metric;
  json::List<PerformanceStoragePartition> Partitions;
  KELVANE_FIELDS(PerformanceStorage, KELVANE_FIELDS_OF(ItemHead), KELVANE_FIELD(Metric, "metric"),
                 KELVANE_FIELD(Partitions, "partitions"))
};

// Uses the list head, so the answer as a whole has no index; each storage and partition has its
// own.
struct PerformanceStorages : ListHead {
  json::List<PerformanceStorage> Storages;
  KELVANE_FIELDS(PerformanceStorages, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Storages, "storages"))
};

}  // namespace kelvane::model
