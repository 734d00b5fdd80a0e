#pragma once
// The counter configuration file beside the executable, and the generic counter collector,
// which has nothing to collect on this platform.
#include <memory>

#include "dal/dependencies.h"
#include "model/collectors.h"

namespace kelvane::dal::perfCounter {

inline constexpr const char* kCounterConfigFile = "performance_perf_counter_cfg.json";

struct PerfCounterCfgDalFactoryImpl {
  std::shared_ptr<model::PerfCounterCfgDal> GetPerfCounterCfgDal(
      PerfCounterCfgDalDependencies& deps) const;
};

struct GenericPerfCounterDalFactoryImpl {
  std::shared_ptr<model::PerformanceGenericPerfCounterDal> GetPerformanceGenericPerfCounterDal()
      const;
};

}  // namespace kelvane::dal::perfCounter
