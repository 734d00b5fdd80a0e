#pragma once
// Every route handler runs its body inside this frame: a crash of the body becomes the route's
// crash error instead of ending the process, so exactly one answer is always written.
#include <string>

#include "exception/fault.h"
#include "model/performanceContext.h"
#include "plugin/protocol/request.h"
#include "plugin/protocol/response.h"
#include "utils/format.h"

namespace kelvane::routes {

template <class Body>
plugin::protocol::HandleResult handlerFrame(std::string_view crashName, Body&& body) {
  try {
    return body();
  } catch (...) {
    exception::Crash crash = exception::CurrentCrash();
    std::string format = std::string(crashName) + " Error : %v, StackTrace : %s";
    return plugin::protocol::HandleResult{
        nullptr, errors::New(utils::Sprintf(format, crash.what, crash.stack))};
  }
}

// The request's transaction id: the first "X-Request-Id" value, else the request's own field
// (which the server leaves empty). The listener and every handler take it from here.
inline model::PerformanceContext contextOf(const plugin::protocol::Request& r) {
  model::PerformanceContext ctx;
  ctx.TransactionID = r.Headers.GetKeyValue("X-Request-Id");
  if (ctx.TransactionID.empty()) ctx.TransactionID = r.TransactionID;
  return ctx;
}

}  // namespace kelvane::routes
