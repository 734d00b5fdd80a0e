/*
 * Runs a route's handler and implements the routes that answer with one service record. Handle
 * applies the row's member pointer inside handlerFrame; each handler here then gives dataRoute a
 * callable that fetches its record. dataRoute builds the context, runs the callable, and returns
 * its error or writes the record under the row's broker path. The paging service is made once and
 * shared by requests, while the other services are fetched from their factories on each call.
 */
#include "msgl/processPerformance.h"

#include <cstdint>

#include "dal/errorCodes.h"
#include "dal/util/parseInt.h"
#include "exception/exception.h"
#include "msgl/errorCodes.h"
#include "services/performanceMemoryService.h"
#include "services/performanceNetworkService.h"
#include "services/performanceProcessorService.h"
#include "services/performanceStorageService.h"

namespace kelvane::msgl {

// dep is kept by reference and must outlive this object. cfg must not be null, since brokerPath
// dereferences it unchecked.
ProcessPerformance::ProcessPerformance(PerformanceServiceDependencies& dep,
                                       std::shared_ptr<const model::PerfPluginConfig> cfg)
    : dep_(dep),
      cfg_(std::move(cfg)),
      log_(logger::Get()),
      pf_(std::make_shared<dal::paging::ServiceImpl>()),
      ps_(std::make_shared<dal::perfSystem::PerformanceSystemServiceImpl>()) {}

HandleResult ProcessPerformance::Handle(Request& r, const routeRow& row) {
  return handlerFrame(row.CrashName, [&] { return (this->*row.Handle)(r, row); });
}

HandleResult ProcessPerformance::ProcessPagingFile(Request& r, const routeRow& row) {
  return dataRoute(r, row, [&](const auto& ctx) { return pf_->GetPagingFiles(ctx); });
}

HandleResult ProcessPerformance::ProcessMemory(Request& r, const routeRow& row) {
  return dataRoute(r, row, [&](const auto& ctx) {
    return services::PerformanceMemoryServiceFactoryImpl{}
        .GetPerformanceMemoryService(dep_)
        ->Process(ctx);
  });
}

HandleResult ProcessPerformance::ProcessProcessor(Request& r, const routeRow& row) {
  return dataRoute(r, row, [&](const auto& ctx) {
    return services::PerformanceProcessorServiceFactoryImpl{}
        .GetPerformanceProcessorService(dep_)
        ->Process(ctx);
  });
}

HandleResult ProcessPerformance::ProcessStorage(Request& r, const routeRow& row) {
  return dataRoute(r, row, [&](const auto& ctx) {
    return services::PerformanceStorageServiceFactoryImpl{}
        .GetPerformanceStorageService(dep_)
        ->Process(ctx);
  });
}

HandleResult ProcessPerformance::ProcessNetwork(Request& r, const routeRow& row) {
  return dataRoute(r, row, [&](const auto& ctx) {
    return services::PerformanceNetworkServiceFactoryImpl{}
        .GetPerformanceNetworkService(dep_)
        ->Process(ctx);
  });
}

// The core index comes from the path; a value that is not a 32-bit decimal never reaches the
// service.
HandleResult ProcessPerformance::ProcessorIndex(Request& r, const routeRow& row) {
  // The return type is spelled out because Fail and the service's Result are different types,
  // which a lambda cannot deduce together.
  return dataRoute(r, row, [&](const auto& ctx) -> Result<model::PerformanceProcessors> {
    std::string text;
    // Missing path parameters or a missing "index" leave text empty and go through the same parse
    // as a supplied value.
    if (r.PathParams) {
      auto it = r.PathParams->find("index");
      if (it != r.PathParams->end()) text = it->second;
    }
    auto index = dal::util::ParseInt64(text);
    // The range is checked on the 64-bit value, before the cast: 2147483648 parses but exceeds
    // INT32_MAX, and narrowing it first would turn it into a negative index. A value such as -1
    // passes and is left to the service.
    if (!index || *index < INT32_MIN || *index > INT32_MAX) {
      return Fail(exception::New(dal::InvalidProcessorIndex));
    }
    auto record = services::PerformanceProcessorServiceFactoryImpl{}
                      .GetPerformanceProcessorService(dep_)
                      ->GetProcessorByIndex(static_cast<int32_t>(*index), ctx);
    // Service errors get the listener's wrapper here, while a bad index keeps its own code;
    // dataRoute passes both on unchanged.
    if (!record) return Fail(exception::New(ErrPluginMsgListener, record.error()));
    return record;
  });
}

}  // namespace kelvane::msgl
