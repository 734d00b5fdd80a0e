/*
 * Gives callers abstract toggle and repair services and the factories that make them. Both
 * operations report only success or failure, with a null Error meaning success.
 */
#pragma once
// The counter toggle and repair services.
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceCounterToggleService {
 public:
  virtual ~PerformanceCounterToggleService() = default;
  // The context is the only input from the caller; which operations apply comes from the plugin
  // configuration.
  virtual Error TogglePerfCounterProcess(const model::PerformanceContext& ctx) = 0;
};

class PerformanceCounterRepairService {
 public:
  virtual ~PerformanceCounterRepairService() = default;
  virtual Error Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceCounterToggleServiceFactoryImpl {
  // deps is kept by reference and used on each toggle, so it must outlive the service.
  std::shared_ptr<PerformanceCounterToggleService> GetPerformanceCounterToggleService(
      PerformanceCounterToggleServiceDependencies& deps) const;
};

struct PerformanceCounterRepairServiceFactoryImpl {
  std::shared_ptr<PerformanceCounterRepairService> GetPerformanceCounterRepairService(
      PerformanceCounterRepairServiceDependencies& deps) const;
};

}  // namespace kelvane::services
