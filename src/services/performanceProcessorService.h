/*
 * Declares the processor service with two ways of asking, by index and for all, both of which give
 * the same record type, so callers can treat the outcomes alike.
 */
#pragma once
#include <memory>

#include "model/collectors.h"
#include "services/dependencies.h"

namespace kelvane::services {

class PerformanceProcessorService {
 public:
  virtual ~PerformanceProcessorService() = default;
  virtual Result<model::PerformanceProcessors> GetProcessorByIndex(
      int32_t index, const model::PerformanceContext& ctx) = 0;
  virtual Result<model::PerformanceProcessors> Process(const model::PerformanceContext& ctx) = 0;
};

struct PerformanceProcessorServiceFactoryImpl {
  // deps is held by reference for the life of the service.
  std::shared_ptr<PerformanceProcessorService> GetPerformanceProcessorService(
      PerformanceProcessorServiceDependencies& deps) const;
};

}  // namespace kelvane::services
