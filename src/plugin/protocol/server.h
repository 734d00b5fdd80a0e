#pragma once
// A server reads the one request of a run and writes its one answer.
#include <memory>
#include <vector>

#include "exception/error.h"
#include "plugin/protocol/request.h"
#include "plugin/protocol/response.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol {

class Server {
 public:
  virtual ~Server();
  // Reads and parses one request; Route and PathParams are set when a registered route matches.
  virtual Result<std::shared_ptr<Request>> ReceiveRequest() = 0;
  // Adds routes in order; the first route whose template matches a path wins.
  virtual void RegisterRoutes(std::vector<std::shared_ptr<Route>> routes) = 0;
  virtual Error SendResponse(Response& r) = 0;
  // Replaces both streams.
  virtual void SetReqRespStream(utils::Reader& in, utils::Writer& out) = 0;
};

}  // namespace kelvane::plugin::protocol
