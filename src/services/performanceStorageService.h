/*
 * Offers storage collection behind an abstract class and a factory; the dependencies given to the
 * factory must outlive the service.
 */
#pragma once
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceStorageService {
 public:
  virtual ~PerformanceStorageService() = default;
  virtual Result<model::PerformanceStorages> Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceStorageServiceFactoryImpl {
  std::shared_ptr<PerformanceStorageService> GetPerformanceStorageService(
      PerformanceStorageServiceDependencies& deps) const;
};

}  // namespace kelvane::services
