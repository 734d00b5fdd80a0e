// The software-RAID route.
#include "msgl/healthAnswer.h"
#include "msgl/processPerformance.h"
#include "services/smartDataService.h"
#include "utils/transaction.h"

namespace kelvane::msgl {

HandleResult ProcessPerformance::SoftwareRaid(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record = services::SmartDataServiceFactoryImpl{}.GetSmartDataService(dep_)->Process(ctx);
  // The row's broker path serves answerHealthRecord, and "softwareRaid" the record's answer.
  // Logging inside the callback means the debug line is written only when there is a record to
  // format.
  return answerHealthRecord(record, brokerPath(row), ctx.TransactionID, [&](const auto& rec) {
    log_.Debug(utils::Transaction(), "SoftwareRaid : result : %+v", rec);
    return writeResponse(dep_, rec, cfg_->BrokerPath("softwareRaid"), "true", ctx.TransactionID);
  });
}

}  // namespace kelvane::msgl
