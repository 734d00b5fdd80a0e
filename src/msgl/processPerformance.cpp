#include "msgl/processPerformance.h"

#include <cstdint>

#include "dal/util/parseInt.h"
#include "exception/exception.h"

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
  return dataRoute("PagingFiles", "pagingFile", r,
                   [&](const auto& ctx) { return pf_->GetPagingFiles(ctx); });
}

HandleResult processPerformance::ProcessMemory(Request& r) {
  return dataRoute("Memory", "memory", r, [&](const auto& ctx) {
    return dep_.GetPerformanceMemoryService(dep_)->Process(ctx);
  });
}

HandleResult processPerformance::ProcessProcessor(Request& r) {
  return dataRoute("Processor", "processor", r, [&](const auto& ctx) {
    return dep_.GetPerformanceProcessorService(dep_)->Process(ctx);
  });
}

HandleResult processPerformance::ProcessStorage(Request& r) {
  return dataRoute("Storage", "storage", r, [&](const auto& ctx) {
    return dep_.GetPerformanceStorageService(dep_)->Process(ctx);
  });
}

HandleResult processPerformance::ProcessNetwork(Request& r) {
  return dataRoute("Network", "network", r, [&](const auto& ctx) {
    return dep_.GetPerformanceNetworkService(dep_)->Process(ctx);
  });
}

// The core index comes from the path; a value that is not a 32-bit decimal never reaches the
// service.
HandleResult processPerformance::ProcessorIndex(Request& r) {
  return dataRoute("ProcessorIndex", "processor", r,
                   [&](const auto& ctx) -> Result<model::PerformanceProcessors> {
                     std::string text;
                     if (r.PathParams) {
                       auto it = r.PathParams->find("index");
                       if (it != r.PathParams->end()) text = it->second;
                     }
                     auto index = dal::util::ParseInt64(text);
                     if (!index || *index < INT32_MIN || *index > INT32_MAX) {
                       return Fail(exception::New("InvalidProcessorIndex"));
                     }
                     auto record = dep_.GetPerformanceProcessorService(dep_)->GetProcessorByIndex(
                         static_cast<int32_t>(*index), ctx);
                     if (!record)
                       return Fail(exception::New("ErrPluginMsgListener", record.error()));
                     return record;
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
HandleResult processPerformance::ProcessProcess(Request&) { return notBuilt("PerfCounterRepair"); }
HandleResult processPerformance::RebootData(Request&) { return notBuilt("RebootData"); }
HandleResult processPerformance::Sensors(Request&) { return notBuilt("Sensors"); }
HandleResult processPerformance::SmartRaid(Request&) { return notBuilt("Smart Raid"); }
HandleResult processPerformance::SmartRaidShortTest(Request&) { return notBuilt("Smart Raid"); }
HandleResult processPerformance::SoftwareRaid(Request&) { return notBuilt("SoftwareRaid"); }

}  // namespace kelvane::msgl
