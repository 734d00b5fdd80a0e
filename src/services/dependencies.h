#pragma once
// What the services need from the dependency factory.
#include <memory>

#include "dal/configDal.h"
#include "dal/dependencies.h"
#include "model/collectors.h"

namespace kelvane::services {

class ConfigServiceDependencies : public virtual dal::ConfigDalDependencies {
 public:
  virtual std::shared_ptr<dal::ConfigDal> GetConfigDal(dal::ConfigDalDependencies& deps) = 0;
};

class PerformanceMemoryServiceDependencies : public virtual dal::PerformanceMemoryDalDependencies {
 public:
  virtual std::shared_ptr<model::PerformanceMemoryDal> GetPerformanceMemoryDal(
      dal::PerformanceMemoryDalDependencies& deps) = 0;
};

class PerformanceProcessorServiceDependencies
    : public virtual dal::PerformanceProcessorDalDependencies {
 public:
  virtual std::shared_ptr<model::PerformanceProcessorDal> GetPerformanceProcessorDal(
      dal::PerformanceProcessorDalDependencies& deps) = 0;
};

class PerformanceStorageServiceDependencies
    : public virtual dal::PerformanceStorageDalDependencies {
 public:
  virtual std::shared_ptr<model::PerformanceStorageDal> GetPerformanceStorageDal(
      dal::PerformanceStorageDalDependencies& deps) = 0;
};

class PerformanceNetworkServiceDependencies
    : public virtual dal::PerformanceNetworkDalDependencies {
 public:
  virtual std::shared_ptr<model::PerformanceNetworkDal> GetPerformanceNetworkDal(
      dal::PerformanceNetworkDalDependencies& deps) = 0;
};

class PerfCounterCfgServiceDependencies : public virtual dal::PerfCounterCfgDalDependencies {
 public:
  virtual std::shared_ptr<model::PerfCounterCfgDal> GetPerfCounterCfgDal(
      dal::PerfCounterCfgDalDependencies& deps) = 0;
};

class PerformanceGenericPerfCounterServiceDependencies
    : public virtual PerfCounterCfgServiceDependencies {
 public:
  virtual std::shared_ptr<class PerfCounterCfgService> GetPerfCounterCfgService(
      PerfCounterCfgServiceDependencies& deps) = 0;
  virtual std::shared_ptr<model::PerformanceGenericPerfCounterDal>
  GetPerformanceGenericPerfCounterDal() = 0;
};

class PerformanceCounterToggleServiceDependencies : public virtual ConfigServiceDependencies {
 public:
  virtual std::shared_ptr<class ConfigService> GetConfigService(
      ConfigServiceDependencies& deps) = 0;
  virtual std::shared_ptr<model::PerformanceCounterToggleDal> GetPerformanceCounterToggleDal() = 0;
};

class PerformanceCounterRepairServiceDependencies {
 public:
  virtual ~PerformanceCounterRepairServiceDependencies() = default;
  virtual std::shared_ptr<model::PerformanceCounterRepairDal> GetPerformanceCounterRepairDal() = 0;
};

}  // namespace kelvane::services
