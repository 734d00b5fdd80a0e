// The process collector over the output of ps and the /proc files of each process listed.
#include "collectors/process/process.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectProcesses(deps); });
}
