/*
 * Offers process collection behind an abstract class, with a factory as the way to obtain it.
 */
#pragma once
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceProcessService {
 public:
  virtual ~PerformanceProcessService() = default;
  // The collector's record or its error, unchanged.
  virtual Result<model::PerformanceProcesses> Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceProcessServiceFactoryImpl {
  // Each service keeps a reference to deps, so the dependencies have to live at least as long.
  std::shared_ptr<PerformanceProcessService> GetPerformanceProcessService(
      PerformanceProcessServiceDependencies& deps) const;
};

}  // namespace kelvane::services
