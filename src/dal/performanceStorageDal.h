#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dal/dalStorageUtility.h"
#include "dal/dependencies.h"
#include "model/collectors.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::dal {

struct PerformanceStorageDalFactoryImpl {
  std::shared_ptr<model::PerformanceStorageDal> GetPerformanceStorageDal(
      PerformanceStorageDalDependencies& deps) const;
};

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

// Reports each disk with its I/O counters and size, and each mounted partition with its
// counters, file system, mount point and space.
class performanceStorageDal final : public model::PerformanceStorageDal {
 public:
  performanceStorageDal(PerformanceStorageDalDependencies& factory, logger::Log& log);

  Result<model::PerformanceStorages> GetStorage(const model::PerformanceContext& ctx) override;

  // Device name -> size, space and mount point; records every device in the mounted table.
  Result<diskInfoTable> getDiskInfo();

 private:
  Result<procParser::Data> getDataForlsblkCommand();
  Result<storageStats> getPartData(const std::string& name, const std::string& mountpoint);

  PerformanceStorageDalDependencies& factory_;
  logger::Log& log_;
};

}  // namespace kelvane::dal
