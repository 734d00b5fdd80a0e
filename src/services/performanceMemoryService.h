/*
 * Binds the generic forwarding service to the memory data access at compile time: the template
 * arguments name the factory, its creating method and the collecting method that Process calls.
 */
#pragma once
#include <memory>

#include "dal/performanceMemoryDal.h"
#include "services/forwardingService.h"

namespace kelvane::services {

using PerformanceMemoryService =
    forwardingService<dal::PerformanceMemoryDalFactoryImpl,
                      &dal::PerformanceMemoryDalFactoryImpl::GetPerformanceMemoryDal,
                      &model::PerformanceMemoryDal::GetMemory>;

struct PerformanceMemoryServiceFactoryImpl {
  std::shared_ptr<PerformanceMemoryService> GetPerformanceMemoryService(
      PerformanceMemoryServiceDependencies& deps) const {
    // The service stores a reference to deps.
    return std::make_shared<PerformanceMemoryService>(deps);
  }
};

}  // namespace kelvane::services
