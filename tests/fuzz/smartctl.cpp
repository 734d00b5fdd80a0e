// The SMART readers over the drive list and the outputs of smartctl. Input: a settings byte
// (even: attribute health; odd: short self-test), then the sections.
#include "collectors/smart/health.h"
#include "collectors/smart/shortTest.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view input = fuzz::Text(data, size);
  uint8_t settings = fuzz::TakeByte(input);
  if (settings % 2 == 0) {
    return fuzz::FuzzCollector(input, [&](auto& deps) { return collectors::CollectSmart(deps); });
  }
  return fuzz::FuzzCollector(input,
                             [&](auto& deps) { return collectors::CollectSmartShortTest(deps); });
}
