#pragma once
// The request listener: one request in, one answer out.
#include <memory>

#include "model/performanceContext.h"
#include "plugin/protocol/http/serverHTTP.h"
#include "routes/route.h"
#include "utils/stream.h"

namespace kelvane::routes {

struct [[nodiscard]] ProcessResult {
  model::PerformanceContext context;
  Error err;
};

class PerformanceListener {
 public:
  // Loads the configuration and applies its logger settings.
  explicit PerformanceListener(Wiring& wiring);

  // Reads one request from in and writes its answer to out.
  ProcessResult Process(utils::Reader& in, utils::Writer& out);

 private:
  Wiring& wiring_;
  std::shared_ptr<const config::PerfPluginConfig> cfg_;
};

// Turns err into the run's error answer with the given status (on top of the handler's response
// when there is one) and sends it; the failure line is logged first, a failed write after it.
void SendErrorResponse(plugin::protocol::http::Server& server, int status,
                       std::shared_ptr<plugin::protocol::Response> response,
                       const std::string& transactionID, const Error& err);

}  // namespace kelvane::routes
