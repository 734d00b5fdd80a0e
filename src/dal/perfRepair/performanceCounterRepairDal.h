#pragma once
// Counter repair has nothing to do on this platform.
#include <memory>

#include "model/collectors.h"

namespace kelvane::dal::perfRepair {

class performanceCounterRepairDalLinux final : public model::PerformanceCounterRepairDal {
 public:
  Error CounterRepair(const model::PerformanceContext&) override { return nullptr; }
};

}  // namespace kelvane::dal::perfRepair
