/*
 * Declares the factory for the performance serialization object, which keeps a reference to deps.
 */
#pragma once
#include <memory>

#include "dal/dependencies.h"
#include "model/performanceDal.h"

namespace kelvane::dal {

struct PerformanceDalFactoryImpl {
  std::shared_ptr<model::PerformanceDal> GetPerformanceDal(PerformanceDalDependencies& deps) const;
};

}  // namespace kelvane::dal
