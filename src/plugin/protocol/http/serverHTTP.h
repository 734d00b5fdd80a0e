#pragma once
// The server over a pair of byte streams: one HTTP/1.x request in, one HTTP/1.1 answer out.
#include <memory>
#include <optional>
#include <vector>

#include "exception/error.h"
#include "plugin/protocol/http/router.h"
#include "plugin/protocol/request.h"
#include "plugin/protocol/response.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol::http {

// The streams must outlive the server.
class Server {
 public:
  Server(utils::Reader& in, utils::Writer& out) : reqStream(&in), resStream(&out) {}

  // Reads and parses one request; Route and PathParams are set when a registered route matches.
  // Route points into the server and holds until routes are registered again.
  Result<std::shared_ptr<Request>> ReceiveRequest();
  // Adds routes in order; the first route whose template matches a path wins.
  void RegisterRoutes(std::vector<Route> routes);
  // Writes the status line, "Connection: close", the headers sorted by name and the body, in
  // one write; the end of the stream ends the body, so no length is sent.
  Error SendResponse(Response& r);
  // Replaces both streams.
  void SetReqRespStream(utils::Reader& in, utils::Writer& out);

 private:
  utils::Reader* reqStream;
  utils::Writer* resStream;
  std::vector<Route> routes_;       // indexed by router entry
  std::optional<Router> muxRouter;  // none until routes are registered
};

// "Some-Header" form: the first letter and every letter after "-" upper case, the rest lower.
std::string canonicalHeaderKey(std::string_view name);

// The standard reason phrase of a status code, "" for a code without one.
std::string_view statusText(ResponseStatus status);

}  // namespace kelvane::plugin::protocol::http
