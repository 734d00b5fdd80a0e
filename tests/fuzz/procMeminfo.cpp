// The memory collector over /proc/meminfo and /proc/vmstat.
#include "dal/performanceMemoryDal.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector<dal::PerformanceMemoryDalDependencies>(
      fuzz::Text(data, size), [](auto& deps) {
        return dal::PerformanceMemoryDalFactoryImpl{}.GetPerformanceMemoryDal(deps)->GetMemory({});
      });
}
