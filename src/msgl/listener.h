#pragma once
// The request listener: one request in, one answer out.
#include <memory>

#include "model/performanceContext.h"
#include "msgl/dependencies.h"
#include "plugin/protocol/server.h"

namespace kelvane::msgl {

struct [[nodiscard]] ProcessResult {
  model::PerformanceContext context;
  Error err;
};

class PerformanceListener {
 public:
  virtual ~PerformanceListener() = default;
  virtual ProcessResult Process() = 0;
};

// Turns err into the run's error answer with the given status (on top of the handler's response
// when there is one) and sends it; the failure line is logged first, a failed write after it.
void SendErrorResponse(plugin::protocol::Server& server, int status,
                       std::shared_ptr<plugin::protocol::Response> response,
                       const std::string& transactionID, const Error& err);

struct PerformanceListenerFactory {
  // Loads the configuration and applies its logger settings.
  std::unique_ptr<PerformanceListener> GetPerformanceListener(
      PerformanceServiceDependencies& deps) const;
};

}  // namespace kelvane::msgl
