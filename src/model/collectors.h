/*
 * Separates the services from the way performance data is gathered: callers hold these abstract
 * classes and reach an implementation through virtual calls. Reads return a Result, which carries
 * either the record or an error, while toggling and repairing return a bare Error that is null on
 * success. Generic counters take two steps, since the configuration from PerfCounterCfgDal has the
 * type that GetGenericPerfCounter expects as its cfg.
 */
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
#include "model/performanceNetwork.h"
#include "model/performanceProcess.h"
#include "model/performanceProcessor.h"
#include "model/performanceStorage.h"

namespace kelvane::model {

class PerformanceMemoryDal {
 public:
  // Virtual so that an implementation can be destroyed through a pointer to its interface; the
  // other interfaces here need it for the same reason.
  virtual ~PerformanceMemoryDal() = default;
  virtual Result<PerformanceMemory> GetMemory(const PerformanceContext& ctx) = 0;
};

class PerformanceProcessorDal {
 public:
  virtual ~PerformanceProcessorDal() = default;
  // The machine total plus the one core cpu<index>; "InvalidProcessorIndex" when there is none.
  virtual Result<PerformanceProcessors> GetProcessorByIndex(int32_t index,
                                                            const PerformanceContext& ctx) = 0;
  // Returns the same record type as the lookup by index, so one caller can handle both answers
  // alike.
  virtual Result<PerformanceProcessors> GetProcessors(const PerformanceContext& ctx) = 0;
};

class PerformanceStorageDal {
 public:
  virtual ~PerformanceStorageDal() = default;
  virtual Result<PerformanceStorages> GetStorage(const PerformanceContext& ctx) = 0;
};

class PerformanceNetworkDal {
 public:
  virtual ~PerformanceNetworkDal() = default;
  virtual Result<PerformanceNetwork> GetNetwork(const PerformanceContext& ctx) = 0;
};

class PerformanceProcessDal {
 public:
  virtual ~PerformanceProcessDal() = default;
  virtual Result<PerformanceProcesses> GetProcess(const PerformanceContext& ctx) = 0;
};

// Callers have three outcomes to tell apart: an error, a null pointer and a record. Check the
// error first, then the pointer before using it.
class PerformanceGenericPerfCounterDal {
 public:
  virtual ~PerformanceGenericPerfCounterDal() = default;
  // No record (null) means there is nothing to report.
  virtual Result<std::shared_ptr<generic::Performance>> GetGenericPerfCounter(
      const PerformanceContext& ctx, const PerformanceCounterConfig& cfg) = 0;
};

// Takes no context, so an implementation is not handed the transaction ID of the request it works
// for.
class PerfCounterCfgDal {
 public:
  virtual ~PerfCounterCfgDal() = default;
  virtual Result<PerformanceCounterConfig> GetPerfCounterCfg() = 0;
};

using CounterOperations = std::map<std::string, std::vector<std::string>>;

// The operations arrive in a std::map, which holds each key once and iterates in key order, so the
// order in which keys were added is lost. The order inside each list is kept.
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
