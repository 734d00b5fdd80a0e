#pragma once
#include <memory>
#include <string>

#include "dal/dependencies.h"
#include "model/collectors.h"
#include "runtime/logger/logger.h"

namespace kelvane::dal {

struct PerformanceNetworkDalFactoryImpl {
  std::shared_ptr<model::PerformanceNetworkDal> GetPerformanceNetworkDal(
      PerformanceNetworkDalDependencies& deps) const;
};

// The interface's transmit-queue length from /sys/class/net/<name>/tx_queue_len; 0 when the
// file is missing or unreadable, or when the name could lead outside that directory.
int64_t readTxQueueLength(env::Env& env, const std::string& name);

// The network record from the counter file, interfaces in file order; without interfaces when
// the file cannot be read or holds a malformed counter.
model::PerformanceNetwork getNetworkCounters(env::Env& env);

class performanceNetworkDalLinux final : public model::PerformanceNetworkDal {
 public:
  explicit performanceNetworkDalLinux(PerformanceNetworkDalDependencies& factory);

  // The counter file's interfaces, or, when it yields none, those of ifconfig and ss.
  Result<model::PerformanceNetwork> GetNetwork(const model::PerformanceContext& ctx) override;

 private:
  Result<model::PerformanceNetwork> fromCommands();

  PerformanceNetworkDalDependencies& factory_;
  logger::Log& log_;
};

}  // namespace kelvane::dal
