#pragma once
// The transport-neutral answer a route handler builds.
#include <memory>
#include <string>

#include "exception/error.h"
#include "plugin/protocol/headers.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol {

struct Response {
  protocol::Headers Headers;
  std::shared_ptr<utils::Reader> Body;  // null when there is no body
  ResponseStatus Status = 0;
  std::string TransactionID;  // sent as "X-Request-Id"

  // Turns the answer into an error answer: the error code header, a text body with the error's
  // detailed form and, when there was a body, that body in base64 after it. err must not be null.
  void SetError(ResponseStatus status, const Error& err);
};

}  // namespace kelvane::plugin::protocol
