#include "collectors/storage/storage.h"

#include "collectors/util/parseInt.h"
#include "collectors/util/readParsed.h"
#include "runtime/logger/logger.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kDiskstats{procParser::ModeTabular, true, 0, ""};
const procParser::Config kCommandOutput{procParser::ModeKeyValue, false, 0, " "};

const char* const kFallbackColumns = "KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT";

// A KiB figure in bytes; unreadable, or too large to count in bytes, it is 0.
int64_t kibColumn(const std::vector<std::string>& fields, size_t column) {
  int64_t bytes = 0;
  if (__builtin_mul_overflow(util::ParseInt64(fields.at(column)).value_or(0), 1024, &bytes)) {
    return 0;
  }
  return bytes;
}

}  // namespace

storageStats getStorageStats(const std::vector<std::string>& fields) {
  if (fields.size() < 4) return {};
  storageStats s;
  s.used = kibColumn(fields, 2);
  s.free = kibColumn(fields, 3);
  s.total = s.used + s.free;
  return s;
}

storageStats getStorageStatsBasedOnMountpoint(const procParser::Data& output,
                                              const std::string& mountpoint) {
  for (const auto& line : output.Lines) {
    if (line.Values.size() >= 6 && line.Values[5] == mountpoint)
      return getStorageStats(line.Values);
  }
  return {};
}

storageCollector::storageCollector(const Platform& platform, logger::Log& log)
    : platform_(platform), log_(log) {}

Result<model::PerformanceStorages> storageCollector::Collect() {
  auto diskstats = util::ReadParsedFile(platform_, kDiskstats, "/proc/diskstats");
  if (!diskstats) return Fail(diskstats.error());
  auto diskInfo = getDiskInfo();
  if (!diskInfo) return Fail(diskInfo.error());
  // One instant for every record of the answer.
  json::Time now = json::Time::NowUTC();
  return dalStorageUtility{log_, *platform_.env}.translateStorageProcToModel(now, *diskstats,
                                                                             *diskInfo);
}

Result<procParser::Data> storageCollector::getDataForlsblkCommand() {
  auto data =
      util::RunParsedCommand(platform_, kCommandOutput, "lsblk",
                             {"-nl", "-b", "-o", "KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT"});
  if (data) return data;
  // An lsblk too old to know the TYPE column still knows FSTYPE.
  data = util::RunParsedCommand(platform_, kCommandOutput, "lsblk",
                                {"-nl", "-b", "-o", kFallbackColumns});
  if (!data) return data;
  if (data->Keys() == 0) {
    return Fail(errors::New(std::string("Blank Data get from command lsblk -nl -b -o ") +
                            kFallbackColumns));
  }
  return data;
}

Result<storageStats> storageCollector::getPartData(const std::string& name,
                                                   const std::string& mountpoint) {
  bool swap = mountpoint == "[SWAP]";
  std::string key = swap ? "Swap" : "/dev/" + name;
  auto output = swap ? util::RunParsedCommand(platform_, kCommandOutput, "free", {"-k"})
                     : util::RunParsedCommand(platform_, kCommandOutput, "df", {"-P", key});
  if (!output) return Fail(output.error());
  if (const auto* line = output->Find(key)) return getStorageStats(line->Values);
  return getStorageStatsBasedOnMountpoint(*output, mountpoint);
}

Result<diskInfoTable> storageCollector::getDiskInfo() {
  auto lsblk = getDataForlsblkCommand();
  if (!lsblk) return Fail(lsblk.error());
  diskInfoTable diskInfo;
  // Walked in lsblk's order, so that the df and free runs and a failure among them are
  // repeatable; a name listed twice counts once, with its last line.
  for (const auto& listed : lsblk->Lines) {
    if (listed.Values.empty() || diskInfo.contains(listed.Values.front())) continue;
    const std::string& name = listed.Values.front();
    const auto& fields = lsblk->Find(name)->Values;  // keyed by the name: never null
    int64_t size = fields.size() > 4 ? util::ParseInt64(fields[4]).value_or(0) : 0;
    std::string mountpoint = fields.size() >= 8 ? fields[7] : std::string();
    bool mounted = !mountpoint.empty();
    setDeviceMounted(name, mounted);
    auto space = getPartData(name, mountpoint);
    if (!space) return Fail(space.error());
    // For a device that is not mounted df answers about the file system holding its device
    // node, which matches neither key nor mount point: the device's own size stands in.
    if (space->total <= 0) space->total = size;
    diskInfo[name] = diskStatus{space->total, space->used, space->free, mounted, mountpoint};
  }
  return diskInfo;
}

Result<model::PerformanceStorages> CollectStorage(const Platform& platform,
                                                  const model::PerformanceContext&) {
  return storageCollector(platform, logger::Get()).Collect();
}

}  // namespace kelvane::collectors
