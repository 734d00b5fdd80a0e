// The process collector over the output of ps and the /proc files of each process listed.
#include "dal/performanceProcessDal.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector<dal::PerformanceProcessDalDependencies>(
      fuzz::Text(data, size), [](auto& deps) {
        return dal::PerformanceProcessDalFactoryImpl{}
            .GetPerformanceProcessDal(deps, nullptr)
            ->GetProcess({});
      });
}
