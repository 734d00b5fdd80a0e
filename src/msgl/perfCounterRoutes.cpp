// The generic counter, toggle and repair routes.
#include "msgl/handlerFrame.h"
#include "msgl/processPerformance.h"
#include "msgl/response.h"
#include "services/perfCounterService/perfCounterService.h"
#include "services/perfUtilityService/perfUtilityService.h"

namespace kelvane::msgl {

// Three outcomes leave here: an error, the nil answer, or the serialized record. The split matches
// answerOptionalRecord, except that a service error goes back as it came, without the
// "ErrPluginMsgListener" wrapper.
HandleResult ProcessPerformance::ProcessGenericPerformanceCounter(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record = services::PerformanceGenericPerfCounterServiceFactoryImpl{}
                    .GetPerformanceGenericPerfCounterService(dep_)
                    ->Process(ctx);
  if (!record) return HandleResult{nullptr, record.error()};
  // A successful Result may still hold a null pointer, so this test has to come before the double
  // dereference below.
  if (!*record) {
    return HandleResult{createNilResponseBody(brokerPath(row), "true", ctx.TransactionID), nullptr};
  }
  return writeResponse(dep_, **record, brokerPath(row), "true", ctx.TransactionID);
}

HandleResult ProcessPerformance::TogglePerformanceCounter(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  // A set Error means the toggle failed and becomes the answer's error; an unset one falls through
  // to the nil answer, as the service hands back nothing to serialize.
  if (Error err = services::PerformanceCounterToggleServiceFactoryImpl{}
                      .GetPerformanceCounterToggleService(dep_)
                      ->TogglePerfCounterProcess(ctx)) {
    return HandleResult{nullptr, err};
  }
  return HandleResult{createNilResponseBody(brokerPath(row), "true", ctx.TransactionID), nullptr};
}

HandleResult ProcessPerformance::PerfCounterRepair(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  if (Error err = services::PerformanceCounterRepairServiceFactoryImpl{}
                      .GetPerformanceCounterRepairService(dep_)
                      ->Process(ctx)) {
    return HandleResult{nullptr, err};
  }
  // Success goes through writeResponse like a data record, whereas the toggle route answers with
  // createNilResponseBody.
  return writeResponse(dep_, std::string(), brokerPath(row), "true", ctx.TransactionID);
}

}  // namespace kelvane::msgl
