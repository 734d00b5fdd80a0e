#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "collectors/storage/storageRecords.h"
#include "model/performanceStorage.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors {

// Each disk with its I/O counters and size, and each mounted partition with its counters, file
// system, mount point and space.
Result<model::PerformanceStorages> CollectStorage(const Platform& platform);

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

// A tool's output split as the key-value parser splits it, with each line's text kept beside
// its fields: a mount point may hold blanks and colons, which the split takes apart.
struct toolListing {
  procParser::Data data;          // every line, keyed by field 0
  std::vector<std::string> text;  // the text of data.Lines[i], as read

  // Line i's text from the start of its field `field` on, without white space at its ends;
  // empty when the line has no such field.
  std::string restOfLine(size_t i, size_t field) const;
};

// Splits the output into a listing.
toolListing splitListing(std::string output);

// The space figures of the device under key in its df or free listing; for a device df knows
// under another name (/dev/mapper/... for dm-0), those of the first line whose mount-point
// column is the device's mount point.
storageStats spaceOf(const toolListing& output, const std::string& key,
                     const std::string& mountpoint);

// The steps of CollectStorage.
class storageCollector {
 public:
  storageCollector(const Platform& platform, logger::Log& log);

  Result<model::PerformanceStorages> Collect();

  // Device name -> size, space, whether it is mounted and its mount point.
  Result<diskInfoTable> getDiskInfo();

 private:
  Result<toolListing> getDataForlsblkCommand();
  Result<toolListing> runListing(const std::string& name, const std::vector<std::string>& args);
  std::vector<std::optional<Result<toolListing>>> dfForAll(const std::vector<std::string>& names);

  const Platform& platform_;
  logger::Log& log_;
};

}  // namespace kelvane::collectors
