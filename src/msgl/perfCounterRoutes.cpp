// The generic counter, toggle and repair routes.
#include "msgl/handlerFrame.h"
#include "msgl/processPerformance.h"
#include "msgl/response.h"

namespace kelvane::msgl {

HandleResult processPerformance::ProcessGenericPerformanceCounter(Request& r) {
  return handlerFrame("GenericPerformanceCounter", [&] {
    auto ctx = contextOf(r);
    auto record = dep_.GetPerformanceGenericPerfCounterService(dep_)->Process(ctx);
    if (!record) return HandleResult{nullptr, record.error()};
    std::string broker = cfg_->BrokerPath("genericPerformanceCounter");
    if (!*record)
      return HandleResult{createNilResponseBody(broker, "true", ctx.TransactionID), nullptr};
    return writeResponse(dep_, **record, broker, "true", ctx.TransactionID);
  });
}

HandleResult processPerformance::TogglePerformanceCounter(Request& r) {
  return handlerFrame("PerfCounterToggle", [&] {
    auto ctx = contextOf(r);
    if (Error err = dep_.GetPerformanceCounterToggleService(dep_)->TogglePerfCounterProcess(ctx)) {
      return HandleResult{nullptr, err};
    }
    return HandleResult{
        createNilResponseBody(cfg_->BrokerPath("perfToggle"), "true", ctx.TransactionID), nullptr};
  });
}

HandleResult processPerformance::PerfCounterRepair(Request& r) {
  return handlerFrame("PerfCounterRepair", [&] {
    auto ctx = contextOf(r);
    if (Error err = dep_.GetPerformanceCounterRepairService(dep_)->Process(ctx)) {
      return HandleResult{nullptr, err};
    }
    return writeResponse(dep_, std::string(), cfg_->BrokerPath("perfRepair"), "true",
                         ctx.TransactionID);
  });
}

}  // namespace kelvane::msgl
