#pragma once
// What the services need from the dependency factory. Each service builds its collector with
// the collector's own factory over these dependencies; only the configuration access comes from
// the dependency factory itself, because tests replace it.
#include <memory>

#include "dal/configDal.h"
#include "dal/dependencies.h"

namespace kelvane::services {

class ServiceDependencies : public virtual dal::CollectorDependencies,
                            public virtual dal::ConfigDalDependencies,
                            public virtual dal::PerfCounterCfgDalDependencies {
 public:
  virtual std::shared_ptr<dal::ConfigDal> GetConfigDal(dal::ConfigDalDependencies& deps) = 0;
  virtual std::shared_ptr<class ConfigService> GetConfigService(ServiceDependencies& deps) = 0;
};

using ConfigServiceDependencies = ServiceDependencies;
using PerformanceMemoryServiceDependencies = ServiceDependencies;
using PerformanceProcessorServiceDependencies = ServiceDependencies;
using PerformanceStorageServiceDependencies = ServiceDependencies;
using PerformanceNetworkServiceDependencies = ServiceDependencies;
using PerformanceProcessServiceDependencies = ServiceDependencies;
using PerfCounterCfgServiceDependencies = ServiceDependencies;
using PerformanceGenericPerfCounterServiceDependencies = ServiceDependencies;
using PerformanceCounterToggleServiceDependencies = ServiceDependencies;
using PerformanceCounterRepairServiceDependencies = ServiceDependencies;

}  // namespace kelvane::services
