/*
 * Separates callers of the two counter services from their implementations: they see abstract
 * classes and obtain instances from stateless factories. The configuration service supplies what
 * the generic counter service needs for a reading.
 */
#pragma once
// The counter configuration and generic counter services.
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerfCounterCfgService {
 public:
  virtual ~PerfCounterCfgService() = default;
  // Takes no context, so the configuration cannot depend on the request being served.
  virtual Result<model::PerformanceCounterConfig> GetPerfCounterConfig() = 0;
};

class PerformanceGenericPerfCounterService {
 public:
  virtual ~PerformanceGenericPerfCounterService() = default;
  // Null when there is nothing to report.
  virtual Result<std::shared_ptr<model::generic::Performance>> Process(
      const model::PerformanceContext& ctx) = 0;
};

struct PerfCounterCfgServiceFactoryImpl {
  // The service keeps a reference to deps, which must therefore live longer than the returned
  // pointer.
  std::shared_ptr<PerfCounterCfgService> GetPerfCounterCfgService(
      PerfCounterCfgServiceDependencies& deps) const;
};

struct PerformanceGenericPerfCounterServiceFactoryImpl {
  std::shared_ptr<PerformanceGenericPerfCounterService> GetPerformanceGenericPerfCounterService(
      PerformanceGenericPerfCounterServiceDependencies& deps) const;
};

}  // namespace kelvane::services
