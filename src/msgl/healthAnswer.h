#pragma once
// The answer of a hardware health route: a service failure wrapped in "ErrPluginMsgListener",
// nothing to report in the 204 envelope under the row's broker path, a record through answer.
#include <memory>
#include <string>

#include "exception/exception.h"
#include "msgl/errorCodes.h"
#include "msgl/response.h"

namespace kelvane::msgl {

template <class Record, class Answer>
HandleResult answerHealthRecord(const Result<std::shared_ptr<Record>>& record,
                                const std::string& nilBrokerPath, const std::string& transactionID,
                                Answer&& answer) {
  if (!record) return HandleResult{nullptr, exception::New(ErrPluginMsgListener, record.error())};
  if (!*record) {
    return HandleResult{createNilResponseBody(nilBrokerPath, "true", transactionID), nullptr};
  }
  return answer(**record);
}

}  // namespace kelvane::msgl
