#pragma once
#include <memory>
#include <string>

#include "collectors/platform.h"
#include "model/performanceNetwork.h"
#include "runtime/logger/logger.h"

namespace kelvane::collectors {

// The interface's transmit-queue length from /sys/class/net/<name>/tx_queue_len; an error when
// the file is missing or unreadable, or when the name could lead outside that directory.
Result<int64_t> readTxQueueLength(env::Env& env, const std::string& name);

// The network record from the counter file, interfaces in file order; without interfaces when
// the file cannot be read or holds a malformed counter. A queue length that cannot be read is
// 0, and logged.
model::PerformanceNetwork getNetworkCounters(env::Env& env);

// The counter file's interfaces, or, when it yields none, those of ifconfig and ss.
Result<model::PerformanceNetwork> CollectNetwork(const Platform& platform);

}  // namespace kelvane::collectors
