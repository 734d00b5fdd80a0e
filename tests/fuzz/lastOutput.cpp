// The reboot statistics over the outputs of uptime and of last (crash count).
#include "dal/smartData/softwareDataDalLinux.h"
#include "fuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  return fuzz::FuzzCollector<dal::SmartDataDalDependencies>(fuzz::Text(data, size), [](auto& deps) {
    return dal::SoftwareRaidDalFactoryImpl{}.GetSmartDal(deps)->GetRebootData({});
  });
}
