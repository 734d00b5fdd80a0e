#include "msgl/processPerformance.h"

#include "msgl/handlerFrame.h"
#include "msgl/response.h"

namespace kelvane::msgl {

processPerformance::processPerformance(PerformanceServiceDependencies& dep,
                                       std::shared_ptr<const model::PerfPluginConfig> cfg)
    : dep_(dep),
      cfg_(std::move(cfg)),
      log_(logger::Get()),
      pf_(std::make_unique<dal::paging::ServiceImpl>()) {}

std::shared_ptr<model::ProcessPerformance> ProcessPerformanceFactoryImpl::GetProcessPerformance(
    PerformanceServiceDependencies& dep, std::shared_ptr<const model::PerfPluginConfig> cfg) const {
  return std::make_shared<processPerformance>(dep, std::move(cfg));
}

HandleResult processPerformance::ProcessPagingFile(Request& r) {
  return handlerFrame("PagingFiles", [&] {
    auto ctx = contextOf(r);
    auto record = pf_->GetPagingFiles(ctx);
    if (!record) return HandleResult{nullptr, record.error()};
    return writeResponse(dep_, *record, cfg_->BrokerPath("pagingFile"), "true", ctx.TransactionID);
  });
}

HandleResult processPerformance::ProcessMemory(Request& r) {
  return handlerFrame("Memory", [&] {
    auto ctx = contextOf(r);
    auto record = dep_.GetPerformanceMemoryService(dep_)->Process(ctx);
    if (!record) return HandleResult{nullptr, record.error()};
    return writeResponse(dep_, *record, cfg_->BrokerPath("memory"), "true", ctx.TransactionID);
  });
}

// Routes whose collectors are not part of this build yet answer with a plain error.
namespace {
HandleResult notBuilt(std::string_view crashName) {
  return handlerFrame(crashName, [] {
    return HandleResult{nullptr, errors::New("route not built yet")};
  });
}
}  // namespace

HandleResult processPerformance::PerformanceCollection(Request&) {
  return notBuilt("PerformanceCollection");
}
HandleResult processPerformance::ProcessNetwork(Request&) { return notBuilt("Network"); }
HandleResult processPerformance::ProcessProcess(Request&) { return notBuilt("PerfCounterRepair"); }
HandleResult processPerformance::ProcessProcessor(Request&) { return notBuilt("Processor"); }
HandleResult processPerformance::ProcessStorage(Request&) { return notBuilt("Storage"); }
HandleResult processPerformance::ProcessorIndex(Request&) { return notBuilt("ProcessorIndex"); }
HandleResult processPerformance::RebootData(Request&) { return notBuilt("RebootData"); }
HandleResult processPerformance::Sensors(Request&) { return notBuilt("Sensors"); }
HandleResult processPerformance::SmartRaid(Request&) { return notBuilt("Smart Raid"); }
HandleResult processPerformance::SmartRaidShortTest(Request&) { return notBuilt("Smart Raid"); }
HandleResult processPerformance::SoftwareRaid(Request&) { return notBuilt("SoftwareRaid"); }

}  // namespace kelvane::msgl
