#pragma once
// System data of the performance collection: this platform reports none.
#include "collectors/platform.h"
#include "exception/error.h"
#include "model/performanceCollection.h"

namespace kelvane::collectors {

inline Result<model::PerformanceSystem> CollectSystem(const Platform&) {
  return model::PerformanceSystem{};
}

}  // namespace kelvane::collectors
