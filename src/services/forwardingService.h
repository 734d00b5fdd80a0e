#pragma once
// A service that only hands the call on to its collector, built on every call by the collector's
// own factory over the service's dependencies.
#include <memory>

#include "model/performanceContext.h"
#include "services/dependencies.h"

namespace kelvane::services {

template <class DalFactory, auto MakeDal, auto Collect>
class forwardingService {
 public:
  explicit forwardingService(ServiceDependencies& deps) : deps_(deps) {}

  auto Process(const model::PerformanceContext& ctx) {
    auto collector = (DalFactory{}.*MakeDal)(deps_);
    return ((*collector).*Collect)(ctx);
  }

 private:
  ServiceDependencies& deps_;
};

}  // namespace kelvane::services
