// The memory collector over /proc/meminfo and /proc/vmstat.
#include "collectors/memory.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectMemory(deps); });
}
