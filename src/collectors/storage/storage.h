#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "collectors/storage/storageRecords.h"
#include "model/performanceContext.h"
#include "model/performanceStorage.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors {

// Each disk with its I/O counters and size, and each mounted partition with its counters, file
// system, mount point and space.
Result<model::PerformanceStorages> CollectStorage(const Platform& platform,
                                                  const model::PerformanceContext& ctx);

// Space of one device in bytes.
struct storageStats {
  int64_t used{};
  int64_t free{};
  int64_t total{};
};

// From a `df -P` line (used and available columns) or the Swap line of `free -k` (used and
// free), both in KiB; the total leaves out blocks the file system keeps for itself. A line
// shorter than four fields gives nothing.
storageStats getStorageStats(const std::vector<std::string>& fields);

// For a device df knows under another name (/dev/mapper/... for dm-0): the first line whose
// mount-point column is the device's mount point.
storageStats getStorageStatsBasedOnMountpoint(const procParser::Data& output,
                                              const std::string& mountpoint);

// The steps of CollectStorage.
class storageCollector {
 public:
  storageCollector(const Platform& platform, logger::Log& log);

  Result<model::PerformanceStorages> Collect();

  // Device name -> size, space and mount point; records every device in the mounted table.
  Result<diskInfoTable> getDiskInfo();

 private:
  Result<procParser::Data> getDataForlsblkCommand();
  Result<storageStats> getPartData(const std::string& name, const std::string& mountpoint);

  const Platform& platform_;
  logger::Log& log_;
};

}  // namespace kelvane::collectors
