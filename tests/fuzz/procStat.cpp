// The processor collector over two readings of /proc/stat. Input: a settings byte (0: every
// processor; else the processor of that index less one, negatives included), then the sections.
#include "collectors/processor.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view input = fuzz::Text(data, size);
  uint8_t settings = fuzz::TakeByte(input);
  return fuzz::FuzzCollector(input, [&](auto& deps) {
    if (settings == 0) return collectors::CollectProcessors(deps);
    return collectors::CollectProcessor(deps, static_cast<int8_t>(settings - 1));
  });
}
