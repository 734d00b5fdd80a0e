#pragma once
// Everything the listener and the route handlers obtain from the dependency factory.
#include <memory>

#include "dal/dependencies.h"
#include "model/performanceDal.h"
#include "plugin/protocol/server.h"
#include "services/dependencies.h"

namespace kelvane::msgl {

class PerformanceServiceDependencies : public virtual services::ServiceDependencies,
                                       public virtual dal::PerformanceDalDependencies {
 public:
  virtual std::shared_ptr<model::PerformanceDal> GetPerformanceDal(
      dal::PerformanceDalDependencies& deps) = 0;
  virtual std::unique_ptr<plugin::protocol::Server> GetServer(utils::Reader& in,
                                                              utils::Writer& out) = 0;
};

}  // namespace kelvane::msgl
