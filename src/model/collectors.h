#pragma once
// Collector interfaces the services call.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exception/error.h"
#include "model/performanceContext.h"
#include "model/performanceCounter.h"
#include "model/performanceMemory.h"

namespace kelvane::model {

class PerformanceMemoryDal {
 public:
  virtual ~PerformanceMemoryDal() = default;
  virtual Result<PerformanceMemory> GetMemory(const PerformanceContext& ctx) = 0;
};

class PerformanceGenericPerfCounterDal {
 public:
  virtual ~PerformanceGenericPerfCounterDal() = default;
  // No record (null) means there is nothing to report.
  virtual Result<std::shared_ptr<generic::Performance>> GetGenericPerfCounter(
      const PerformanceContext& ctx, const PerformanceCounterConfig& cfg) = 0;
};

class PerfCounterCfgDal {
 public:
  virtual ~PerfCounterCfgDal() = default;
  virtual Result<PerformanceCounterConfig> GetPerfCounterCfg() = 0;
};

using CounterOperations = std::map<std::string, std::vector<std::string>>;

class PerformanceCounterToggleDal {
 public:
  virtual ~PerformanceCounterToggleDal() = default;
  virtual Error TogglePerfCounter(const PerformanceContext& ctx, const CounterOperations& ops) = 0;
};

class PerformanceCounterRepairDal {
 public:
  virtual ~PerformanceCounterRepairDal() = default;
  virtual Error CounterRepair(const PerformanceContext& ctx) = 0;
};

}  // namespace kelvane::model
