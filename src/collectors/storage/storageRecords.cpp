/*
 * Builds the storage answer from three sources: kernel I/O counters, the disk-information table,
 * and a file-system listing fetched here. Build first has getStorages sort the diskstats lines
 * into disks and mounted partitions, keyed by disk name in an ordered map. It then fills in the
 * space figures, mount points and file systems by looking each record's name up again. The I/O
 * counters must therefore be in place before the space figures, because a record's metric is
 * replaced whole when its diskstats line is read.
 */
#include "collectors/storage/storageRecords.h"

#include <algorithm>

#include "collectors/common/parseInt.h"
#include "collectors/recordDefaults.h"
#include "utils/format.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

// Columns of a /proc/diskstats line, counted from 0 (major, minor and name come first).
enum diskstatsColumn : size_t {
  // Zero-based positions: in "8 0 sda 100 5 800 40 ..." column 3 gives 100 completed reads and
  // column 6 gives 40 ms spent reading.
  kReadsCompleted = 3,
  kReadTimeMs = 6,
  kWritesCompleted = 7,
  kWriteTimeMs = 10,
  kIOTimeMs = 12,
};

// The bound is strict, so column 12 needs at least 13 fields; a shorter line or text that does not
// parse counts as 0 rather than failing the whole answer.
int64_t intColumn(const std::vector<std::string>& fields, size_t column) {
  return fields.size() > column ? ParseInt64(fields[column]).value_or(0) : 0;
}

double floatColumn(const std::vector<std::string>& fields, size_t column) {
  return fields.size() > column ? ParseFloat64(fields[column]).value_or(0) : 0;
}

// Leaves Partitions unset; appendPartitionToStorage creates that list when the first partition
// arrives.
model::PerformanceStorage newStorage(const std::string& name,
                                     const model::PerformanceStorageMetric& metric,
                                     const json::Time& time) {
  model::PerformanceStorage s;
  fillCommonFields(s, name, "performanceStorage", time);
  s.Metric = metric;
  return s;
}

// A name missing from the table gets a shared all-zero, unmounted status, so callers need no
// separate check. The result is a reference into diskInfo or to that static object, and must not
// outlive the table.
const diskStatus& statusOf(const diskInfoTable& diskInfo, const std::string& name) {
  static const diskStatus none;
  auto it = diskInfo.find(name);
  return it == diskInfo.end() ? none : it->second;
}

}  // namespace

fileSystemTable getPartitionFileSystems(logger::Log& log, env::Env& env) {
  env::CommandOutput out = env.RunCommand("lsblk", {"-nl", "-o", "KNAME,FSTYPE"});
  if (out.Err) {
    log.Error(utils::GetTransactionID(), out.Err->Error(),
              "Failed to fetch Partition filesystem data using lsblk -nl -o KNAME,FSTYPE");
    return {};
  }
  fileSystemTable table;
  std::string_view rest = out.Stdout;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline; the remainder then becomes empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    // lsblk pads the name column with blanks: a device without a file system ends in a blank
    // and so maps to an empty type.
    size_t last = line.rfind(' ');
    std::string value(last == std::string_view::npos ? line : line.substr(last + 1));
    // The key runs up to the first blank and the value starts after the last one, so "sda1 ext4"
    // maps sda1 to ext4 however wide the padding is. A repeated name keeps its last line.
    table[std::string(line.substr(0, line.find(' ')))] = std::move(value);
  }
  // The level is checked first so that the table is not turned into text when debug logging is
  // off.
  if (log.IsEnabled(logger::LogLevel::DEBUG)) {
    log.Debug(utils::GetTransactionID(), "Partition filesystem mapping: %s",
              fileSystemTableLiteral(table));
  }
  return table;
}

std::string fileSystemTableLiteral(const fileSystemTable& table) {
  std::string out = "map[string]string{";
  bool first = true;
  for (const auto& [name, type] : table) {
    if (!first) out += ", ";
    first = false;
    kelvane::utils::formatText(out, name, kelvane::utils::Verb::sharpV);
    out += ':';
    kelvane::utils::formatText(out, type, kelvane::utils::Verb::sharpV);
  }
  out += '}';
  return out;
}

// Examples: sda1 gives 3 (disk sda), nvme0n1 gives 5 (disk nvme0), and dm-0 gives 3. The result
// can exceed the name's own length: a bare "sd" gives 3, so callers must compare before cutting
// the name.
size_t diskNameLength(std::string_view name) {
  std::string_view decided;
  for (std::string_view prefix : diskNamePrefixes) {
    if (name.starts_with(prefix)) decided = prefix;
  }
  if (decided.empty()) return 0;
  // Stays null for "dm" and "m", which skips the scan below and leaves the one-character minimum
  // to decide.
  bool (*follows)(char) = nullptr;
  if (decided == "nvme") {
    follows = [](char c) { return c >= '0' && c <= '9'; };
  } else if (decided != "dm" && decided != "m") {
    follows = [](char c) { return c >= 'a' && c <= 'z'; };
  }
  size_t length = decided.size();
  while (follows && length < name.size() && follows(name[length])) ++length;
  // At least one character past the prefix belongs to the disk, even when the scan matched none.
  return std::max(length, decided.size() + 1);
}

model::PerformanceStorageMetric storageRecordBuilder::getMetric(
    const std::vector<std::string>& fields) {
  model::PerformanceStorageMetric m;
  m.ReadCompleted = intColumn(fields, kReadsCompleted);
  m.ReadTimeMs = intColumn(fields, kReadTimeMs);
  m.WriteCompleted = intColumn(fields, kWritesCompleted);
  m.WriteTimeMs = intColumn(fields, kWriteTimeMs);
  m.DiskTimeTotal = floatColumn(fields, kIOTimeMs);
  return m;
}

void storageRecordBuilder::getStorageObject(storageTable& storages, const std::string& name,
                                            const model::PerformanceStorageMetric& metric,
                                            const json::Time& time) const {
  auto it = storages.find(name);
  // The disk may already exist because one of its partitions came first; only the metric is
  // replaced, which keeps the partitions gathered so far.
  if (it != storages.end()) {
    it->second.Metric = metric;
    return;
  }
  storages.emplace(name, newStorage(name, metric, time));
}

void storageRecordBuilder::appendPartitionToStorage(storageTable& storages, const std::string& disk,
                                                    const std::string& name,
                                                    const model::PerformanceStorageMetric& metric,
                                                    const json::Time& time) const {
  auto it = storages.find(disk);
  // A partition can precede its disk's line, or the disk may have no line at all, as with nvme0
  // for nvme0n1. The disk is then created with empty counters, which getStorageObject fills if its
  // line turns up later.
  if (it == storages.end()) it = storages.emplace(disk, newStorage(disk, {}, time)).first;
  auto& partitions = it->second.Partitions;
  if (!partitions) partitions.emplace();
  model::PerformanceStoragePartition p;
  fillCommonFields(p, name, "performanceStoragePartition", time);
  // Taken before the push, so indexes start at 0 and follow diskstats order within each disk.
  p.Index = static_cast<int32_t>(partitions->size());
  p.Metric = metric;
  partitions->push_back(std::move(p));
}

json::List<model::PerformanceStorage> storageRecordBuilder::getStorages(
    const json::Time& time, const procParser::Data& diskstats,
    const diskInfoTable& diskInfo) const {
  storageTable storages;
  for (const auto& line : diskstats.Lines) {
    // The name is column 2, so a line needs three fields before it can be read.
    if (line.Values.size() <= 2) continue;
    const std::string& name = line.Values[2];
    size_t diskLength = diskNameLength(name);
    // loop, sr, zram and the like are no disks of ours; a bare prefix names nothing.
    if (diskLength == 0 || diskLength > name.size()) continue;
    // A name that is all disk part is recorded whether mounted or not; the mount check below
    // applies to partitions alone.
    if (diskLength == name.size()) {
      getStorageObject(storages, name, getMetric(line.Values), time);
      continue;
    }
    if (!statusOf(diskInfo, name).mounted) {
      log.Info(utils::GetTransactionID(),
               "The partition received is unmounted & hence logging the partition name :: %s",
               "/dev/" + name);
      continue;
    }
    appendPartitionToStorage(storages, name.substr(0, diskLength), name, getMetric(line.Values),
                             time);
  }
  if (storages.empty()) return std::nullopt;
  std::vector<model::PerformanceStorage> list;
  list.reserve(storages.size());
  // Key order is plain text order, so sdaa comes before sdb.
  for (auto& [name, storage] : storages) list.push_back(std::move(storage));
  return list;
}

model::PerformanceStorages storageRecordBuilder::Build(const json::Time& time,
                                                       const procParser::Data& diskstats,
                                                       const diskInfoTable& diskInfo) const {
  json::List<model::PerformanceStorage> storages = getStorages(time, diskstats, diskInfo);
  fileSystemTable fileSystems = getPartitionFileSystems(log, env);
  if (storages) {
    for (auto& storage : *storages) {
      // Looked up by the disk's own name: one created only for its partitions and not listed in
      // diskInfo gets a total of 0.
      storage.Metric.TotalSpaceBytes = statusOf(diskInfo, storage.Name).total;
      if (!storage.Partitions) continue;
      for (auto& p : *storage.Partitions) {
        const diskStatus& status = statusOf(diskInfo, p.Name);
        // True for each partition here, since getStorages dropped the unmounted ones using the
        // same table; swap counts as mounted.
        p.Mounted = status.mounted;
        p.Metric.TotalSpaceBytes = status.total;
        p.Metric.UsedSpaceBytes = status.used;
        p.Metric.FreeSpaceBytes = status.free;
        p.MountPoint = status.mountpoint;
        auto fs = fileSystems.find(p.Name);
        // A partition absent from the listing, as after a failed lsblk run, keeps the model's
        // initial file-system value.
        if (fs != fileSystems.end()) p.FileSystem = fs->second;
      }
    }
  }
  model::PerformanceStorages answer;
  fillCommonFields(answer, "storage", "performanceStorages", time);
  answer.Storages = std::move(storages);
  return answer;
}

}  // namespace kelvane::collectors
