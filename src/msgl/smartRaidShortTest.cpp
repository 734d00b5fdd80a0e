// The SMART short self-test route.
#include "msgl/optionalRecord.h"
#include "msgl/processPerformance.h"
#include "services/smartDataService.h"

namespace kelvane::msgl {

HandleResult ProcessPerformance::SmartRaidShortTest(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record =
      services::SmartDataServiceFactoryImpl{}.GetSmartDataService(dep_)->GetSmartRaidShortTest(ctx);
  return answerOptionalRecord(dep_, record, brokerPath(row), ctx.TransactionID);
}

}  // namespace kelvane::msgl
