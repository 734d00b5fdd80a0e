// The sensors, software-RAID and reboot operations of the shared service.
#include "services/smartDataService.h"

namespace kelvane::services {

Result<std::shared_ptr<model::SoftwareRaidData>> SmartDataServiceImpl::GetRebootData(
    const model::PerformanceContext& ctx) {
  // The data access is a temporary that lives until this statement ends, long enough for the call.
  return passUp(smartDal()->GetRebootData(ctx));
}

Result<std::shared_ptr<model::Sensors>> SmartDataServiceImpl::GetSensors(
    const model::PerformanceContext& ctx) {
  return passUp(smartDal()->GetSensors(ctx));
}

Result<std::shared_ptr<model::SoftwareRaidData>> SmartDataServiceImpl::Process(
    const model::PerformanceContext& ctx) {
  // The data access calls this operation GetData. Its record type equals that of GetRebootData, so
  // the compiler would not catch the two being swapped.
  return passUp(smartDal()->GetData(ctx));
}

}  // namespace kelvane::services
