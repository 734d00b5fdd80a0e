/*
 * Builds the memory record from /proc/meminfo and /proc/vmstat. CollectMemory reads and parses
 * both texts, then Build looks up each key through readField and converts the number to bytes. A
 * file that cannot be read or parsed ends the collection with its error, whereas a single key that
 * is missing or malformed only leaves its figure at 0.
 */
#include "collectors/memory.h"

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"
#include "collectors/recordDefaults.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kMeminfo{procParser::ModeKeyValue, true, 0, ""};
const procParser::Config kVmstat{procParser::ModeKeyValue, false, 0, " "};

// The field at index i, or empty when the line is shorter.
std::string_view fieldAt(const procParser::Line& line, size_t i) {
  // The view points into the line, so it must not outlive the parsed data. ParseInt64 refuses the
  // empty text of a short line.
  return i < line.Values.size() ? std::string_view(line.Values[i]) : std::string_view();
}

// A count in bytes; 0 for one that 64 bits cannot hold, which only junk in the file gives.
int64_t inBytes(int64_t value, int64_t unit) {
  int64_t bytes = 0;
  // The builtin returns true on overflow. With a unit of 1024 the largest value that fits is
  // 9007199254740991; one more gives 0.
  return __builtin_mul_overflow(value, unit, &bytes) ? 0 : bytes;
}

// a - b; 0 where 64 bits cannot hold it.
int64_t difference(int64_t a, int64_t b) {
  // Only overflow gives 0; a negative difference is returned as it is.
  int64_t d = 0;
  return __builtin_sub_overflow(a, b, &d) ? 0 : d;
}

}  // namespace

std::optional<memoryRecordBuilder::reading> memoryRecordBuilder::readField(
    const procParser::Data& data, const std::string& key) const {
  const auto* line = data.Find(key);
  if (!line) return std::nullopt;
  auto value = ParseInt64(fieldAt(*line, 1));
  if (!value) {
    // Only a malformed number is logged; a key that is absent returns above without a line.
    // Callers see no value in both cases.
    log.Debug(utils::Transaction(), "Error in GetInt64 for key %s, Error : %v", key, value.error());
    return std::nullopt;
  }
  return reading{*value, fieldAt(*line, 2)};
}

int64_t memoryRecordBuilder::meminfoBytes(const procParser::Data& meminfo,
                                          const std::string& key) const {
  auto r = readField(meminfo, key);
  if (!r) return 0;
  // "16384 kB" becomes 16384 * 1024 = 16777216. The units are matched exactly, and a number
  // without a unit or with another one counts as 0.
  if (r->unit == "kB") return inBytes(r->value, 1024);
  if (r->unit == "mB") return inBytes(r->value, 1048576);
  if (r->unit == "gB") return inBytes(r->value, 1073741824);
  return 0;
}

int64_t memoryRecordBuilder::vmstatBytes(const procParser::Data& vmstat,
                                         const std::string& key) const {
  auto r = readField(vmstat, key);
  return r ? inBytes(r->value, 1024) : 0;
}

model::PerformanceMemory memoryRecordBuilder::Build(const procParser::Data& meminfo,
                                                    const procParser::Data& vmstat) const {
  model::PerformanceMemory m;
  fillCommonFields(m, "memory", "performanceMemory");
  m.PhysicalTotalBytes = meminfoBytes(meminfo, "MemTotal");
  m.PhysicalAvailableBytes = meminfoBytes(meminfo, "MemAvailable");
  // A 0 here can mean that the key is absent, malformed or in an unknown unit, so the free memory
  // stands in. This has to come before the subtraction below, which uses the result.
  if (m.PhysicalAvailableBytes <= 0) m.PhysicalAvailableBytes = meminfoBytes(meminfo, "MemFree");
  m.PhysicalInUseBytes = difference(m.PhysicalTotalBytes, m.PhysicalAvailableBytes);
  m.VirtualAvailableBytes = meminfoBytes(meminfo, "SwapFree");
  m.VirtualTotalBytes = meminfoBytes(meminfo, "SwapTotal");
  // On a machine without swap both operands are 0, and so is the result.
  m.VirtualInUseBytes = difference(m.VirtualTotalBytes, m.VirtualAvailableBytes);
  m.CommittedBytes = meminfoBytes(meminfo, "CommitLimit");
  m.FreeSystemPageTableEntriesBytes = meminfoBytes(meminfo, "PageTables");
  m.SwapinPerSecondBytes = vmstatBytes(vmstat, "pswpin");
  m.SwapoutPerSecondBytes = vmstatBytes(vmstat, "pswpout");
  m.MemoryBuffersInBytes = meminfoBytes(meminfo, "Buffers");
  m.MemoryCachedInBytes = meminfoBytes(meminfo, "Cached");
  m.MemorySharedInBytes = meminfoBytes(meminfo, "Shmem");
  return m;
}

Result<model::PerformanceMemory> CollectMemory(const Platform& platform) {
  auto meminfo = ReadParsedFile(platform, kMeminfo, "/proc/meminfo");
  if (!meminfo) return Fail(meminfo.error());
  // Opened only once meminfo has been parsed. An error in either file returns before Build, so no
  // half-filled record reaches the caller.
  auto vmstat = ReadParsedFile(platform, kVmstat, "/proc/vmstat");
  if (!vmstat) return Fail(vmstat.error());
  return memoryRecordBuilder{logger::Get()}.Build(*meminfo, *vmstat);
}

}  // namespace kelvane::collectors
