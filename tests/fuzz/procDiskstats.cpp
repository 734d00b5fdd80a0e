// The storage collector over /proc/diskstats and the outputs of lsblk and df.
#include "collectors/storage/storage.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectStorage(deps); });
}
