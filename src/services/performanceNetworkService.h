/*
 * Binds the generic forwarding service to the network data access at compile time, so that a wrong
 * factory or collecting method is a build error and not a failure at run time.
 */
#pragma once
#include <memory>

#include "dal/performanceNetworkDal.h"
#include "services/forwardingService.h"

namespace kelvane::services {

using PerformanceNetworkService =
    forwardingService<dal::PerformanceNetworkDalFactoryImpl,
                      &dal::PerformanceNetworkDalFactoryImpl::GetPerformanceNetworkDal,
                      &model::PerformanceNetworkDal::GetNetwork>;

struct PerformanceNetworkServiceFactoryImpl {
  std::shared_ptr<PerformanceNetworkService> GetPerformanceNetworkService(
      PerformanceNetworkServiceDependencies& deps) const {
    // deps must outlive the service made here.
    return std::make_shared<PerformanceNetworkService>(deps);
  }
};

}  // namespace kelvane::services
