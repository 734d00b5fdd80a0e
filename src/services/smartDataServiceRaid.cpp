// The SMART operations of the shared service.
#include "services/smartDataService.h"

namespace kelvane::services {

Result<std::shared_ptr<model::SMARTRaidData>> SmartDataServiceImpl::GetSmartRaid(
    const model::PerformanceContext& ctx) {
  // passUp deduces the record type from the data access's result, so one helper serves both SMART
  // operations.
  return passUp(smartDal()->GetSmartRaid(ctx));
}

Result<std::shared_ptr<model::SMARTRaidShortTestData>> SmartDataServiceImpl::GetSmartRaidShortTest(
    const model::PerformanceContext& ctx) {
  // Uses a data access of its own, not one left from GetSmartRaid.
  return passUp(smartDal()->GetSmartRaidShortTest(ctx));
}

}  // namespace kelvane::services
