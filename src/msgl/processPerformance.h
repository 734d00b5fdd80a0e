#pragma once
// The route handler object: one operation per route, each inside the handler frame.
#include <memory>

#include "dal/paging/service.h"
#include "msgl/dependencies.h"
#include "msgl/handlerFrame.h"
#include "msgl/response.h"
#include "runtime/logger/logger.h"

namespace kelvane::msgl {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;

class processPerformance final : public model::ProcessPerformance {
 public:
  processPerformance(PerformanceServiceDependencies& dep,
                     std::shared_ptr<const model::PerfPluginConfig> cfg);

  HandleResult PerfCounterRepair(Request& r) override;
  HandleResult PerformanceCollection(Request& r) override;
  HandleResult ProcessConfiguration(Request& r) override;
  HandleResult ProcessGenericPerformanceCounter(Request& r) override;
  HandleResult ProcessMemory(Request& r) override;
  HandleResult ProcessNetwork(Request& r) override;
  HandleResult ProcessPagingFile(Request& r) override;
  HandleResult ProcessProcess(Request& r) override;
  HandleResult ProcessProcessor(Request& r) override;
  HandleResult ProcessStorage(Request& r) override;
  HandleResult ProcessorIndex(Request& r) override;
  HandleResult RebootData(Request& r) override;
  HandleResult Sensors(Request& r) override;
  HandleResult SmartRaid(Request& r) override;
  HandleResult SmartRaidShortTest(Request& r) override;
  HandleResult SoftwareRaid(Request& r) override;
  HandleResult TogglePerformanceCounter(Request& r) override;

 private:
  // A route that answers one service record in the 200 envelope with persist text "true".
  template <class Call>
  HandleResult dataRoute(std::string_view crashName, const char* brokerKey, Request& r,
                         Call&& call);

  PerformanceServiceDependencies& dep_;
  std::shared_ptr<const model::PerfPluginConfig> cfg_;
  logger::Log& log_;
  std::unique_ptr<dal::paging::Service> pf_;
};

template <class Call>
HandleResult processPerformance::dataRoute(std::string_view crashName, const char* brokerKey,
                                           Request& r, Call&& call) {
  return handlerFrame(crashName, [&] {
    auto ctx = contextOf(r);
    auto record = call(ctx);
    if (!record) return HandleResult{nullptr, record.error()};
    return writeResponse(dep_, *record, cfg_->BrokerPath(brokerKey), "true", ctx.TransactionID);
  });
}

struct ProcessPerformanceFactoryImpl {
  std::shared_ptr<model::ProcessPerformance> GetProcessPerformance(
      PerformanceServiceDependencies& dep,
      std::shared_ptr<const model::PerfPluginConfig> cfg) const;
};

}  // namespace kelvane::msgl
