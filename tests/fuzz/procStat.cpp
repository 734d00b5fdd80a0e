// The processor collector over two readings of /proc/stat. Input: a settings byte (0: every
// processor; else the processor of that index less one, negatives included), then the sections.
#include "dal/performanceProcessorDal.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view input = fuzz::Text(data, size);
  uint8_t settings = fuzz::TakeByte(input);
  return fuzz::FuzzCollector<dal::PerformanceProcessorDalDependencies>(input, [&](auto& deps) {
    auto dal = dal::PerformanceProcessorDalFactoryImpl{}.GetPerformanceProcessorDal(deps);
    if (settings == 0) return dal->GetProcessors({});
    return dal->GetProcessorByIndex(static_cast<int8_t>(settings - 1), {});
  });
}
