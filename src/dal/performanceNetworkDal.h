#pragma once
#include <memory>

#include "dal/dependencies.h"
#include "model/collectors.h"

namespace kelvane::dal {

struct PerformanceNetworkDalFactoryImpl {
  std::shared_ptr<model::PerformanceNetworkDal> GetPerformanceNetworkDal(
      PerformanceNetworkDalDependencies& deps) const;
};

}  // namespace kelvane::dal
