#pragma once
// The route handler object: one operation per route. The listener runs each inside the handler
// frame with its row of the route table.
#include <memory>

#include "dal/paging/service.h"
#include "dal/perfSystem/performanceSystemService.h"
#include "msgl/dependencies.h"
#include "msgl/handlerFrame.h"
#include "msgl/response.h"
#include "msgl/routeTable.h"
#include "runtime/logger/logger.h"

namespace kelvane::msgl {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;

class ProcessPerformance {
 public:
  ProcessPerformance(PerformanceServiceDependencies& dep,
                     std::shared_ptr<const model::PerfPluginConfig> cfg);

  HandleResult PerfCounterRepair(Request& r, const routeRow& row);
  HandleResult PerformanceCollection(Request& r, const routeRow& row);
  HandleResult ProcessConfiguration(Request& r, const routeRow& row);
  HandleResult ProcessGenericPerformanceCounter(Request& r, const routeRow& row);
  HandleResult ProcessMemory(Request& r, const routeRow& row);
  HandleResult ProcessNetwork(Request& r, const routeRow& row);
  HandleResult ProcessPagingFile(Request& r, const routeRow& row);
  HandleResult ProcessProcess(Request& r, const routeRow& row);
  HandleResult ProcessProcessor(Request& r, const routeRow& row);
  HandleResult ProcessStorage(Request& r, const routeRow& row);
  HandleResult ProcessorIndex(Request& r, const routeRow& row);
  HandleResult RebootData(Request& r, const routeRow& row);
  HandleResult Sensors(Request& r, const routeRow& row);
  HandleResult SmartRaid(Request& r, const routeRow& row);
  HandleResult SmartRaidShortTest(Request& r, const routeRow& row);
  HandleResult SoftwareRaid(Request& r, const routeRow& row);
  HandleResult TogglePerformanceCounter(Request& r, const routeRow& row);

  // Runs the row's handler inside the handler frame.
  HandleResult Handle(Request& r, const routeRow& row);

 private:
  // A route that answers one service record in the 200 envelope with persist text "true".
  template <class Call>
  HandleResult dataRoute(Request& r, const routeRow& row, Call&& call);

  std::string brokerPath(const routeRow& row) const { return cfg_->BrokerPath(row.BrokerKey); }

  PerformanceServiceDependencies& dep_;
  std::shared_ptr<const model::PerfPluginConfig> cfg_;
  logger::Log& log_;
  // Shared: gatherings of the performance collection may still use them after the route ends.
  std::shared_ptr<dal::paging::Service> pf_;
  std::shared_ptr<dal::perfSystem::PerformanceSystemService> ps_;
};

template <class Call>
HandleResult ProcessPerformance::dataRoute(Request& r, const routeRow& row, Call&& call) {
  auto ctx = contextOf(r);
  auto record = call(ctx);
  if (!record) return HandleResult{nullptr, record.error()};
  return writeResponse(dep_, *record, brokerPath(row), "true", ctx.TransactionID);
}

}  // namespace kelvane::msgl
