/*
 * Declares the factory that takes the collector dependencies and returns the processor collector
 * behind its interface.
 */
#pragma once
#include <memory>

#include "dal/dependencies.h"
#include "model/collectors.h"

namespace kelvane::dal {

struct PerformanceProcessorDalFactoryImpl {
  std::shared_ptr<model::PerformanceProcessorDal> GetPerformanceProcessorDal(
      PerformanceProcessorDalDependencies& deps) const;
};

}  // namespace kelvane::dal
