#pragma once
// Turns /proc/diskstats and the disk-information table into the storage answer.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "env/env.h"
#include "json/time.h"
#include "model/performanceStorage.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors {

// What the disk-information pass learns about one block device.
struct diskStatus {
  int64_t total{};
  int64_t used{};
  int64_t free{};
  bool mounted{};  // it has a mount point, swap included
  std::string mountpoint;
};

// Block-device name -> what lsblk, df and free tell about it.
using diskInfoTable = std::unordered_map<std::string, diskStatus>;

// Partition name -> file-system type.
using fileSystemTable = std::map<std::string, std::string>;

// A device name is a disk when one of these and what follows it spells it, a partition of that
// disk when it is longer. The last matching prefix decides.
inline constexpr std::array<std::string_view, 7> diskNamePrefixes{"hd", "sd", "xvd", "vd",
                                                                  "dm", "m",  "nvme"};

// How long the disk part of a device name is, or 0 when no prefix begins it. After "hd", "sd",
// "xvd" and "vd" it runs over all the letters (sdz, then sdaa: a machine may have hundreds of
// disks), after "nvme" over all the digits (nvme10n1 is on nvme10); after the other prefixes,
// and where no such character follows, it takes one character.
size_t diskNameLength(std::string_view name);

// Runs `lsblk -nl -o KNAME,FSTYPE` and reads its output whatever its standard error says, unlike
// the capture rule of the other tools. A failed run only costs the file-system names: it is
// logged and gives an empty table.
fileSystemTable getPartitionFileSystems(logger::Log& log, env::Env& env);

// The table as a typed literal: map[string]string{"k":"v", ...} in key order.
std::string fileSystemTableLiteral(const fileSystemTable& table);

struct storageRecordBuilder {
  using storageTable = std::map<std::string, model::PerformanceStorage>;

  logger::Log& log;
  env::Env& env;

  model::PerformanceStorages Build(const json::Time& time, const procParser::Data& diskstats,
                                   const diskInfoTable& diskInfo) const;

  // Disks with the partitions diskInfo has mounted, sorted by disk name so that an answer is
  // repeatable; absent when there is none.
  json::List<model::PerformanceStorage> getStorages(const json::Time& time,
                                                    const procParser::Data& diskstats,
                                                    const diskInfoTable& diskInfo) const;

  void getStorageObject(storageTable& storages, const std::string& name,
                        const model::PerformanceStorageMetric& metric,
                        const json::Time& time) const;

  void appendPartitionToStorage(storageTable& storages, const std::string& disk,
                                const std::string& name,
                                const model::PerformanceStorageMetric& metric,
                                const json::Time& time) const;

  // The I/O counters of one /proc/diskstats line; missing or unreadable columns count 0.
  static model::PerformanceStorageMetric getMetric(const std::vector<std::string>& fields);
};

}  // namespace kelvane::collectors
