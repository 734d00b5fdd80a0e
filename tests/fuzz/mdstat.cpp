// The software-RAID reader over /proc/mdstat.
#include "collectors/softwareRaid.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  // The collector is passed as a generic lambda, so the harness picks the type of the dependencies
  // it receives.
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectSoftwareRaid(deps); });
}
