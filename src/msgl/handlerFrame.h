#pragma once
// Every route handler runs its body inside this frame: a crash of the body becomes the route's
// crash error instead of ending the process, so exactly one answer is always written.
#include <exception>
#include <string>

#include "exception/fault.h"
#include "model/performanceContext.h"
#include "plugin/protocol/server.h"
#include "runtime/util/format.h"

namespace kelvane::msgl {

template <class Body>
plugin::protocol::HandleResult handlerFrame(std::string_view crashName, Body&& body) {
  auto crash = [&](std::string_view what, const std::string& stack) {
    std::string format = std::string(crashName) + " Error : %v, StackTrace : %s";
    return plugin::protocol::HandleResult{nullptr, errors::New(util::Sprintf(format, what, stack))};
  };
  try {
    return body();
  } catch (const exception::Fault& f) {
    return crash(f.what(), f.StackTrace());
  } catch (const std::exception& e) {
    return crash(e.what(), exception::CurrentStackTrace());
  } catch (...) {
    return crash("unknown fault", exception::CurrentStackTrace());
  }
}

// The request's transaction id: the first "X-Request-Id" value, empty when missing.
inline model::PerformanceContext contextOf(const plugin::protocol::Request& r) {
  model::PerformanceContext ctx;
  ctx.TransactionID = r.Headers.GetKeyValue("X-Request-Id");
  return ctx;
}

}  // namespace kelvane::msgl
