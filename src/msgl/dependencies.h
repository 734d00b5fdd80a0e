#pragma once
// Everything the listener and the route handlers obtain from the dependency factory.
#include <memory>

#include "dal/dependencies.h"
#include "model/perfPluginConfig.h"
#include "model/performanceDal.h"
#include "model/processPerformance.h"
#include "plugin/protocol/server.h"
#include "services/configService.h"
#include "services/dependencies.h"
#include "services/perfCounterService/perfCounterService.h"
#include "services/perfUtilityService/perfUtilityService.h"
#include "services/performanceMemoryService.h"
#include "services/performanceNetworkService.h"
#include "services/performanceProcessorService.h"
#include "services/performanceStorageService.h"

namespace kelvane::msgl {

class PerformanceServiceDependencies
    : public virtual services::ConfigServiceDependencies,
      public virtual services::PerformanceMemoryServiceDependencies,
      public virtual services::PerformanceProcessorServiceDependencies,
      public virtual services::PerformanceStorageServiceDependencies,
      public virtual services::PerformanceNetworkServiceDependencies,
      public virtual services::PerformanceGenericPerfCounterServiceDependencies,
      public virtual services::PerformanceCounterToggleServiceDependencies,
      public virtual services::PerformanceCounterRepairServiceDependencies,
      public virtual dal::PerformanceDalDependencies {
 public:
  virtual std::shared_ptr<services::PerformanceMemoryService> GetPerformanceMemoryService(
      services::PerformanceMemoryServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceProcessorService> GetPerformanceProcessorService(
      services::PerformanceProcessorServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceStorageService> GetPerformanceStorageService(
      services::PerformanceStorageServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceNetworkService> GetPerformanceNetworkService(
      services::PerformanceNetworkServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceGenericPerfCounterService>
  GetPerformanceGenericPerfCounterService(
      services::PerformanceGenericPerfCounterServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceCounterToggleService>
  GetPerformanceCounterToggleService(
      services::PerformanceCounterToggleServiceDependencies& deps) = 0;
  virtual std::shared_ptr<services::PerformanceCounterRepairService>
  GetPerformanceCounterRepairService(
      services::PerformanceCounterRepairServiceDependencies& deps) = 0;
  virtual std::shared_ptr<model::PerformanceDal> GetPerformanceDal(
      dal::PerformanceDalDependencies& deps) = 0;
  virtual std::unique_ptr<plugin::protocol::Server> GetServer(model::Reader& in,
                                                              model::Writer& out) = 0;
  virtual std::shared_ptr<model::ProcessPerformance> GetProcessPerformance(
      PerformanceServiceDependencies& deps, std::shared_ptr<const model::PerfPluginConfig> cfg) = 0;
};

}  // namespace kelvane::msgl
