// The all-in-one route: processor, memory, storage, network, paging-file and system data
// gathered side by side under the configured time limit.
#include <chrono>

#include "msgl/collectPerformance.h"
#include "msgl/processPerformance.h"
#include "services/performanceMemoryService.h"
#include "services/performanceNetworkService.h"
#include "services/performanceProcessorService.h"
#include "services/performanceStorageService.h"

namespace kelvane::msgl {

namespace {
constexpr int32_t kDefaultCollectionSeconds = 480;
}  // namespace

HandleResult ProcessPerformance::PerformanceCollection(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  // The gatherings may outlive this call: they hold the dependency factory, which lives for the
  // whole process, and their own shares of the paging-file and system services.
  auto& dep = dep_;
  collectionSources sources{
      [&dep](const model::PerformanceContext& c) {
        return services::PerformanceProcessorServiceFactoryImpl{}
            .GetPerformanceProcessorService(dep)
            ->Process(c);
      },
      [&dep](const model::PerformanceContext& c) {
        return services::PerformanceMemoryServiceFactoryImpl{}
            .GetPerformanceMemoryService(dep)
            ->Process(c);
      },
      [&dep](const model::PerformanceContext& c) {
        return services::PerformanceStorageServiceFactoryImpl{}
            .GetPerformanceStorageService(dep)
            ->Process(c);
      },
      [&dep](const model::PerformanceContext& c) {
        return services::PerformanceNetworkServiceFactoryImpl{}
            .GetPerformanceNetworkService(dep)
            ->Process(c);
      },
      [pf = pf_](const model::PerformanceContext& c) { return pf->GetPagingFiles(c); },
      [ps = ps_](const model::PerformanceContext& c) { return ps->GetPeformanceSystemData(c); },
  };
  int32_t seconds = cfg_->PerfCollectionTimeoutSeconds;
  if (seconds <= 0) seconds = kDefaultCollectionSeconds;
  auto record = collectPerformance(sources, std::chrono::seconds(seconds), ctx.TransactionID, log_);
  return writeResponse(dep_, record, brokerPath(row), "true", ctx.TransactionID);
}

}  // namespace kelvane::msgl
