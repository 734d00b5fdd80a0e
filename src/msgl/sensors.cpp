// The sensors route.
#include "json/utf8.h"
#include "msgl/errorCodes.h"
#include "msgl/healthAnswer.h"
#include "msgl/processPerformance.h"
#include "services/smartDataService.h"
#include "utils/transaction.h"

namespace kelvane::msgl {
namespace {

// The writer stands U+FFFD in for bytes that are not UTF-8; the receiving side wants them gone.
void removeReplacementCharacters(std::string& json) {
  // The search resumes at the erased position, not past it, because the following text has moved
  // there: of two adjacent replacements at 5, the second sits at 5 after the first erase.
  for (size_t at = json.find(json::detail::kReplacement); at != std::string::npos;
       at = json.find(json::detail::kReplacement, at)) {
    json.erase(at, json::detail::kReplacement.size());
  }
}

}  // namespace

HandleResult ProcessPerformance::Sensors(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record = services::SmartDataServiceFactoryImpl{}.GetSmartDataService(dep_)->GetSensors(ctx);
  // The record is serialized here instead of through writeResponse because the JSON text must be
  // edited before it goes into the envelope. The record's answer uses the "sensors" broker path,
  // while answerHealthRecord is given the row's.
  return answerHealthRecord(record, brokerPath(row), ctx.TransactionID, [&](const auto& rec) {
    log_.Debug(utils::Transaction(), "Sensors : result : %+v", rec);
    auto bytes = dep_.GetPerformanceDal(dep_)->SerializeObject(rec);
    // Must precede the dereferences below, as a failed serialization holds no bytes.
    if (!bytes) return HandleResult{nullptr, exception::New(ErrPluginMsgListener, bytes.error())};
    removeReplacementCharacters(*bytes);
    return HandleResult{createResponseBody(std::move(*bytes), cfg_->BrokerPath("sensors"), "true",
                                           ctx.TransactionID),
                        nullptr};
  });
}

}  // namespace kelvane::msgl
