// The SMART readers over the drive list and the outputs of smartctl. Input: a settings byte
// (even: attribute health; odd: short self-test), then the sections.
#include "dal/smartData/softwareDataDalLinux.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  std::string_view input = fuzz::Text(data, size);
  uint8_t settings = fuzz::TakeByte(input);
  auto dal = dal::SoftwareRaidDalFactoryImpl{};
  if (settings % 2 == 0) {
    return fuzz::FuzzCollector<dal::SmartDataDalDependencies>(
        input, [&](auto& deps) { return dal.GetSmartDal(deps)->GetSmartRaid({}); });
  }
  return fuzz::FuzzCollector<dal::SmartDataDalDependencies>(
      input, [&](auto& deps) { return dal.GetSmartDal(deps)->GetSmartRaidShortTest({}); });
}
