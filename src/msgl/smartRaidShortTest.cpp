// The SMART short self-test route.
#include "msgl/healthAnswer.h"
#include "msgl/processPerformance.h"
#include "services/smartDataService.h"

namespace kelvane::msgl {

HandleResult ProcessPerformance::SmartRaidShortTest(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record =
      services::SmartDataServiceFactoryImpl{}.GetSmartDataService(dep_)->GetSmartRaidShortTest(ctx);
  // Both answerHealthRecord and the record's own answer use the row's broker path, unlike the
  // reboot, sensors and software-RAID routes, which name a separate key for the record.
  return answerHealthRecord(record, brokerPath(row), ctx.TransactionID, [&](const auto& rec) {
    return writeResponse(dep_, rec, brokerPath(row), "true", ctx.TransactionID);
  });
}

}  // namespace kelvane::msgl
