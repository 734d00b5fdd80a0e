#pragma once
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceMemoryService {
 public:
  virtual ~PerformanceMemoryService() = default;
  virtual Result<model::PerformanceMemory> Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceMemoryServiceFactoryImpl {
  std::shared_ptr<PerformanceMemoryService> GetPerformanceMemoryService(
      PerformanceMemoryServiceDependencies& deps) const;
};

}  // namespace kelvane::services
