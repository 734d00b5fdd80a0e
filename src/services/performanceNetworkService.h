#pragma once
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceNetworkService {
 public:
  virtual ~PerformanceNetworkService() = default;
  virtual Result<model::PerformanceNetwork> Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceNetworkServiceFactoryImpl {
  std::shared_ptr<PerformanceNetworkService> GetPerformanceNetworkService(
      PerformanceNetworkServiceDependencies& deps) const;
};

}  // namespace kelvane::services
