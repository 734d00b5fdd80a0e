// The network collector over /proc/net/dev and the tools and files it reads beside it.
#include "collectors/network/network.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector(fuzz::Text(data, size),
                             [](auto& deps) { return collectors::CollectNetwork(deps); });
}
