#pragma once
// The response envelope every data route answers with.
#include <memory>
#include <string>

#include "json/serializerJSON.h"
#include "plugin/protocol/request.h"
#include "plugin/protocol/response.h"

namespace kelvane::routes {

using plugin::protocol::HandleResult;
using plugin::protocol::Response;

// Serialises the record and wraps it in a 200 envelope; a serialisation failure is the
// exception "ErrPluginMsgListener".
HandleResult writeResponse(const json::Value& record, const std::string& brokerPath,
                           const std::string& persist, const std::string& transactionID);

std::shared_ptr<Response> createResponseBody(std::string body, const std::string& brokerPath,
                                             const std::string& persist,
                                             const std::string& transactionID);

// The same envelope with status 204 and no body.
std::shared_ptr<Response> createNilResponseBody(const std::string& brokerPath,
                                                const std::string& persist,
                                                const std::string& transactionID);

}  // namespace kelvane::routes
