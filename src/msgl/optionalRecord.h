#pragma once
// The answer of a route whose service may have nothing to report.
#include <memory>
#include <string>

#include "exception/exception.h"
#include "msgl/response.h"

namespace kelvane::msgl {

// A record in the 200 envelope, no record in the 204 envelope (both with persist text "true");
// a service error wrapped in "ErrPluginMsgListener".
template <class Record>
HandleResult answerOptionalRecord(PerformanceServiceDependencies& dep,
                                  const Result<std::shared_ptr<Record>>& record,
                                  const std::string& brokerPath, const std::string& transactionID) {
  if (!record) return HandleResult{nullptr, exception::New("ErrPluginMsgListener", record.error())};
  if (!*record) {
    return HandleResult{createNilResponseBody(brokerPath, "true", transactionID), nullptr};
  }
  return writeResponse(dep, **record, brokerPath, "true", transactionID);
}

}  // namespace kelvane::msgl
