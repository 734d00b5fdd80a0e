// The hardware sensors reader over the output of sensors.
#include "collectors/sensors.h"

#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectSensors(deps); });
}
