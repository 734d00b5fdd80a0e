#pragma once
#include <memory>

#include "dal/dependencies.h"
#include "model/collectors.h"
#include "model/perfPluginConfig.h"

namespace kelvane::dal {

struct PerformanceProcessDalFactoryImpl {
  // The collector applies no limit from the configuration: every process is reported.
  std::shared_ptr<model::PerformanceProcessDal> GetPerformanceProcessDal(
      PerformanceProcessDalDependencies& deps,
      std::shared_ptr<const model::PerfPluginConfig> cfg) const;
};

}  // namespace kelvane::dal
