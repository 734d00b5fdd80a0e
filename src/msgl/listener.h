#pragma once
// The request listener: one request in, one answer out.
#include <memory>

#include "model/performanceContext.h"
#include "msgl/dependencies.h"

namespace kelvane::msgl {

struct ProcessResult {
  model::PerformanceContext context;
  Error err;
};

class PerformanceListener {
 public:
  virtual ~PerformanceListener() = default;
  virtual ProcessResult Process() = 0;
};

struct PerformanceListenerFactory {
  // Loads the configuration and applies its logger settings.
  std::unique_ptr<PerformanceListener> GetPerformanceListener(
      PerformanceServiceDependencies& deps) const;
};

}  // namespace kelvane::msgl
