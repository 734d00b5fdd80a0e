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

// A gathering's source: the service's Process, the service fetched inside the gathering. The
// dependency factory lives for the whole process, so a late gathering may still use it.
template <class ServiceFactory, auto GetService>
auto fromService(PerformanceServiceDependencies* dep) {
  return [dep](const model::PerformanceContext& ctx) {
    return (ServiceFactory{}.*GetService)(*dep)->Process(ctx);
  };
}

}  // namespace

HandleResult ProcessPerformance::PerformanceCollection(Request& r, const routeRow& row) {
  using namespace services;
  auto ctx = contextOf(r);
  collectionSources sources{
      fromService<PerformanceProcessorServiceFactoryImpl,
                  &PerformanceProcessorServiceFactoryImpl::GetPerformanceProcessorService>(&dep_),
      fromService<PerformanceMemoryServiceFactoryImpl,
                  &PerformanceMemoryServiceFactoryImpl::GetPerformanceMemoryService>(&dep_),
      fromService<PerformanceStorageServiceFactoryImpl,
                  &PerformanceStorageServiceFactoryImpl::GetPerformanceStorageService>(&dep_),
      fromService<PerformanceNetworkServiceFactoryImpl,
                  &PerformanceNetworkServiceFactoryImpl::GetPerformanceNetworkService>(&dep_),
      // Late gatherings keep their own shares of these two.
      [pf = pf_](const model::PerformanceContext& c) { return pf->GetPagingFiles(c); },
      [ps = ps_](const model::PerformanceContext& c) { return ps->GetPeformanceSystemData(c); },
  };
  int32_t seconds = cfg_->PerfCollectionTimeoutSeconds;
  if (seconds <= 0) seconds = kDefaultCollectionSeconds;
  auto record = collectPerformance(sources, std::chrono::seconds(seconds), ctx.TransactionID, log_);
  return writeResponse(dep_, record, brokerPath(row), "true", ctx.TransactionID);
}

}  // namespace kelvane::msgl
