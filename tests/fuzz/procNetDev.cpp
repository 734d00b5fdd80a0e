// The network collector over /proc/net/dev and the tools and files it reads beside it.
#include "dal/performanceNetworkDal.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector<dal::PerformanceNetworkDalDependencies>(
      fuzz::Text(data, size), [](auto& deps) {
        return dal::PerformanceNetworkDalFactoryImpl{}.GetPerformanceNetworkDal(deps)->GetNetwork(
            {});
      });
}
