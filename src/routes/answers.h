#pragma once
// The answers of the routes in the route list, except the hardware health ones.
#include "config/errorCodes.h"
#include "exception/exception.h"
#include "routes/response.h"
#include "routes/route.h"

namespace kelvane::routes {

// A collector failure as the agent knows it: wrapped in "ErrPluginService".
inline Error serviceError(Error err) { return exception::New(config::ErrPluginService, err); }

// The collected record in the 200 envelope under the route's broker path; a failure as the
// collector gives it.
template <auto Collect>
HandleResult DataAnswer(RouteCall& call) {
  auto record = Collect(call.wiring.platform);
  if (!record) return HandleResult{nullptr, record.error()};
  return writeResponse(*record, call.BrokerPath(), "true", call.ctx.TransactionID);
}

// The collector's failures wrapped, so the agent tells them from the listener's own.
template <auto Collect>
auto ServiceCollect(const collectors::Platform& platform) {
  auto record = Collect(platform);
  if (!record) return decltype(record)(Fail(serviceError(record.error())));
  return record;
}

// A data answer whose failure is wrapped in "ErrPluginService".
template <auto Collect>
HandleResult ServiceDataAnswer(RouteCall& call) {
  return DataAnswer<ServiceCollect<Collect>>(call);
}

// The one core the path's "index" names.
HandleResult ProcessorIndexAnswer(RouteCall& call);
// The process list, with the task's webhook and compression in the answer's headers.
HandleResult ProcessAnswer(RouteCall& call);
HandleResult GenericCounterAnswer(RouteCall& call);
HandleResult CounterToggleAnswer(RouteCall& call);
HandleResult CounterRepairAnswer(RouteCall& call);
// Processor, memory, storage, network, paging-file and system data side by side under the
// configured time limit.
HandleResult CollectionAnswer(RouteCall& call);
// Merges the request body into the configuration file.
HandleResult ConfigurationAnswer(RouteCall& call);

}  // namespace kelvane::routes
