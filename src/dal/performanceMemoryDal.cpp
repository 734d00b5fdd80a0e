/*
 * Builds the memory record from two parsed kernel files, /proc/meminfo for sizes and /proc/vmstat
 * for swap counters. GetMemory reads both and gives up if either read fails; translateMemory then
 * looks up one key per field and converts it to bytes. A single missing or unreadable key does not
 * fail the record: it yields 0 for its field.
 */
#include "dal/performanceMemoryDal.h"

#include "dal/recordDefaults.h"
#include "dal/util/dalUtil.h"
#include "dal/util/parseInt.h"
#include "utils/transaction.h"

namespace kelvane::dal {
namespace {

const procParser::Config kMeminfo{procParser::ModeKeyValue, true, 0, ""};
const procParser::Config kVmstat{procParser::ModeKeyValue, false, 0, " "};

class performanceMemoryDal final : public model::PerformanceMemoryDal {
 public:
  explicit performanceMemoryDal(PerformanceMemoryDalDependencies& factory)
      : factory_(factory), log_(logger::Get()) {}

  // Both files are read before anything is translated, so a failed read returns its error and
  // never a half-filled record.
  Result<model::PerformanceMemory> GetMemory(const model::PerformanceContext&) override {
    auto parser = factory_.GetParser();
    auto meminfo = util::DalUtil::GetFileData(factory_, *parser, kMeminfo, "/proc/meminfo");
    if (!meminfo) return Fail(meminfo.error());
    auto vmstat = GetSwapRate(*parser);
    if (!vmstat) return Fail(vmstat.error());
    return translateMemory{log_}.translateMemoryProcToModel(*meminfo, *vmstat);
  }

  Result<procParser::Data> GetSwapRate(procParser::Parser& parser) {
    return util::DalUtil::GetFileData(factory_, parser, kVmstat, "/proc/vmstat");
  }

 private:
  PerformanceMemoryDalDependencies& factory_;
  logger::Log& log_;
};

// The field at index i, or empty when the line is shorter.
std::string_view fieldAt(const procParser::Line& line, size_t i) {
  // The view points into the line's own storage, so it must not be used after the parsed data is
  // gone.
  return i < line.Values.size() ? std::string_view(line.Values[i]) : std::string_view();
}

// A count in bytes; 0 for one that 64 bits cannot hold, which only junk in the file gives.
int64_t inBytes(int64_t value, int64_t unit) {
  int64_t bytes = 0;
  return __builtin_mul_overflow(value, unit, &bytes) ? 0 : bytes;
}

// a - b; 0 where 64 bits cannot hold it.
int64_t difference(int64_t a, int64_t b) {
  // Only overflow gives 0; a negative result is kept. With a total of 0 and 4096 available, the
  // answer is -4096.
  int64_t d = 0;
  return __builtin_sub_overflow(a, b, &d) ? 0 : d;
}

}  // namespace

// Field 0 is the key, field 1 the number and field 2 the unit, which is empty on a line without
// one.
std::optional<translateMemory::reading> translateMemory::readField(const procParser::Data& data,
                                                                   const std::string& key) const {
  const auto* line = data.Find(key);
  // An absent key is passed over without a log entry, unlike a number that does not parse.
  if (!line) return std::nullopt;
  auto value = util::ParseInt64(fieldAt(*line, 1));
  if (!value) {
    log.Debug(utils::Transaction(), "Error in GetInt64 for key %s, Error : %v", key, value.error());
    return std::nullopt;
  }
  return reading{*value, fieldAt(*line, 2)};
}

// Converts by the unit on the line: 2048 with "kB" gives 2097152. A missing or different unit
// gives 0, not the bare number.
int64_t translateMemory::getDataFromMap(const procParser::Data& meminfo,
                                        const std::string& key) const {
  auto r = readField(meminfo, key);
  if (!r) return 0;
  if (r->unit == "kB") return inBytes(r->value, 1024);
  if (r->unit == "mB") return inBytes(r->value, 1048576);
  if (r->unit == "gB") return inBytes(r->value, 1073741824);
  return 0;
}

int64_t translateMemory::getSwapDataFromMap(const procParser::Data& vmstat,
                                            const std::string& key) const {
  auto r = readField(vmstat, key);
  return r ? inBytes(r->value, 1024) : 0;
}

model::PerformanceMemory translateMemory::translateMemoryProcToModel(
    const procParser::Data& meminfo, const procParser::Data& vmstat) const {
  model::PerformanceMemory m;
  fillCommonFields(m, "memory", "performanceMemory");
  m.PhysicalTotalBytes = getDataFromMap(meminfo, "MemTotal");
  m.PhysicalAvailableBytes = getDataFromMap(meminfo, "MemAvailable");
  // Falls back to MemFree when MemAvailable is absent, unreadable or zero. This must come before
  // the subtraction below, which would otherwise count all memory as in use.
  if (m.PhysicalAvailableBytes <= 0) m.PhysicalAvailableBytes = getDataFromMap(meminfo, "MemFree");
  // With 8000 kB in total and 3000 kB available, this is 8192000 - 3072000 = 5120000 bytes.
  m.PhysicalInUseBytes = difference(m.PhysicalTotalBytes, m.PhysicalAvailableBytes);
  m.VirtualAvailableBytes = getDataFromMap(meminfo, "SwapFree");
  m.VirtualTotalBytes = getDataFromMap(meminfo, "SwapTotal");
  m.VirtualInUseBytes = difference(m.VirtualTotalBytes, m.VirtualAvailableBytes);
  m.CommittedBytes = getDataFromMap(meminfo, "CommitLimit");
  m.FreeSystemPageTableEntriesBytes = getDataFromMap(meminfo, "PageTables");
  m.SwapinPerSecondBytes = getSwapDataFromMap(vmstat, "pswpin");
  m.SwapoutPerSecondBytes = getSwapDataFromMap(vmstat, "pswpout");
  m.MemoryBuffersInBytes = getDataFromMap(meminfo, "Buffers");
  m.MemoryCachedInBytes = getDataFromMap(meminfo, "Cached");
  m.MemorySharedInBytes = getDataFromMap(meminfo, "Shmem");
  return m;
}

std::shared_ptr<model::PerformanceMemoryDal>
PerformanceMemoryDalFactoryImpl::GetPerformanceMemoryDal(
    PerformanceMemoryDalDependencies& deps) const {
  // The collector keeps a reference to deps, which must outlive it.
  return std::make_shared<performanceMemoryDal>(deps);
}

}  // namespace kelvane::dal
