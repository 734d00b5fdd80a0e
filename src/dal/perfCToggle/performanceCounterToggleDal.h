#pragma once
// Counter toggling has nothing to do on this platform.
#include <memory>

#include "model/collectors.h"

namespace kelvane::dal::perfCToggle {

class performanceCounterToggleDalLinux final : public model::PerformanceCounterToggleDal {
 public:
  Error TogglePerfCounter(const model::PerformanceContext&,
                          const model::CounterOperations&) override {
    return nullptr;
  }
};

}  // namespace kelvane::dal::perfCToggle
