#include "routes/hardwareHealth.h"

#include "collectors/sensors.h"
#include "collectors/smart/health.h"
#include "collectors/smart/shortTest.h"
#include "collectors/softwareRaid.h"
#include "json/utf8.h"
#include "routes/answers.h"
#include "routes/errorCodes.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::routes {
namespace {

// Tells a failed collection from a successful one that holds a null pointer. The callable runs
// only for a record that exists and before this function returns, so it may take the record by
// reference and capture the handler's locals.
template <class Record, class Present>
HandleResult healthAnswer(RouteCall& call, const Result<std::shared_ptr<Record>>& record,
                          Present&& present) {
  if (!record) {
    return HandleResult{nullptr,
                        exception::New(ErrPluginMsgListener, serviceError(record.error()))};
  }
  if (!*record) {
    return HandleResult{createNilResponseBody(call.NilBrokerPath(), "true", call.ctx.TransactionID),
                        nullptr};
  }
  return present(**record);
}

template <class Record>
HandleResult recordAnswer(RouteCall& call, const Record& record) {
  return writeResponse(record, call.BrokerPath(), "true", call.ctx.TransactionID);
}

// The writer stands U+FFFD in for bytes that are not UTF-8; the receiving side wants them gone.
void removeReplacementCharacters(std::string& json) {
  // The search goes on at the erased position, not behind it, because the following text has moved
  // there. With two replacement characters in a row from position 4, the second is at 4 after the
  // first erase and is found next.
  for (size_t at = json.find(json::detail::kReplacement); at != std::string::npos;
       at = json.find(json::detail::kReplacement, at)) {
    json.erase(at, json::detail::kReplacement.size());
  }
}

}  // namespace

HandleResult SensorsAnswer(RouteCall& call) {
  auto record = collectors::CollectSensors(call.wiring.platform);
  return healthAnswer(call, record, [&](const auto& rec) {
    logger::Get().Debug(utils::Transaction(), "Sensors : result : %+v", rec);
    auto bytes = json::IndentedText(rec);
    if (!bytes) return HandleResult{nullptr, exception::New(ErrPluginMsgListener, bytes.error())};
    removeReplacementCharacters(*bytes);
    return HandleResult{
        createResponseBody(std::move(*bytes), call.BrokerPath(), "true", call.ctx.TransactionID),
        nullptr};
  });
}

HandleResult SoftwareRaidAnswer(RouteCall& call) {
  auto record = collectors::CollectSoftwareRaid(call.wiring.platform);
  return healthAnswer(call, record, [&](const auto& rec) {
    logger::Get().Debug(utils::Transaction(), "SoftwareRaid : result : %+v", rec);
    return recordAnswer(call, rec);
  });
}

HandleResult RebootDataAnswer(RouteCall& call) {
  auto record = collectors::CollectRebootData(call.wiring.platform);
  if (record) logger::Get().Debug(utils::Transaction(), "RebootData : result : %+v", *record);
  return healthAnswer(call, record, [&](const auto& rec) { return recordAnswer(call, rec); });
}

HandleResult SmartAnswer(RouteCall& call) {
  auto record = collectors::CollectSmart(call.wiring.platform);
  return healthAnswer(call, record, [&](const auto& rec) { return recordAnswer(call, rec); });
}

HandleResult SmartShortTestAnswer(RouteCall& call) {
  auto record = collectors::CollectSmartShortTest(call.wiring.platform);
  return healthAnswer(call, record, [&](const auto& rec) { return recordAnswer(call, rec); });
}

}  // namespace kelvane::routes
