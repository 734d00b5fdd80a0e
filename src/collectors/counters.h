#pragma once
// The performance counters: their configuration file beside the executable, and the generic
// counter, toggle and repair operations, which have nothing to do on this platform.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "model/performanceCounter.h"

namespace kelvane::collectors {

inline constexpr const char* kCounterConfigFile = "performance_perf_counter_cfg.json";

// Counter name -> the operations asked for it, from the plug-in configuration.
using CounterOperations = std::map<std::string, std::vector<std::string>>;

// The counter configuration file beside the executable.
Result<model::PerformanceCounterConfig> ReadCounterConfig(const Platform& platform);

// No record (null) means there is nothing to report.
inline Result<std::shared_ptr<model::generic::Performance>> CollectGenericCounter(
    const model::PerformanceCounterConfig&) {
  return nullptr;
}

inline Error ToggleCounters(const CounterOperations&) { return nullptr; }

inline Error RepairCounters() { return nullptr; }

}  // namespace kelvane::collectors
