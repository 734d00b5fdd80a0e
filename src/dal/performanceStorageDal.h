#pragma once
#include <memory>

#include "dal/dependencies.h"
#include "model/collectors.h"

namespace kelvane::dal {

struct PerformanceStorageDalFactoryImpl {
  std::shared_ptr<model::PerformanceStorageDal> GetPerformanceStorageDal(
      PerformanceStorageDalDependencies& deps) const;
};

}  // namespace kelvane::dal
