// The reboot route.
#include "msgl/healthAnswer.h"
#include "msgl/processPerformance.h"
#include "services/smartDataService.h"
#include "utils/transaction.h"

namespace kelvane::msgl {

HandleResult ProcessPerformance::RebootData(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record =
      services::SmartDataServiceFactoryImpl{}.GetSmartDataService(dep_)->GetRebootData(ctx);
  // Only a successful result may be dereferenced for the log; a failed one goes on to
  // answerHealthRecord unlogged here.
  if (record) log_.Debug(utils::Transaction(), "RebootData : result : %+v", *record);
  // Two broker paths are in play: answerHealthRecord gets the row's, the record itself is written
  // under "rebootData".
  return answerHealthRecord(record, brokerPath(row), ctx.TransactionID, [&](const auto& rec) {
    return writeResponse(dep_, rec, cfg_->BrokerPath("rebootData"), "true", ctx.TransactionID);
  });
}

}  // namespace kelvane::msgl
