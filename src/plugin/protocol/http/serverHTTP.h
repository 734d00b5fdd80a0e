#pragma once
// The server over a pair of byte streams: one HTTP/1.x request in, one HTTP/1.1 answer out.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "plugin/protocol/http/router.h"
#include "plugin/protocol/server.h"

namespace kelvane::plugin::protocol::http {

class serverHTTP final : public Server {
 public:
  serverHTTP(utils::Reader& in, utils::Writer& out) : reqStream(&in), resStream(&out) {}

  Result<std::shared_ptr<Request>> ReceiveRequest() override;
  void RegisterRoutes(std::vector<std::shared_ptr<Route>> routes) override;
  // Writes the status line, "Connection: close", the headers sorted by name and the body, in
  // one write; the end of the stream ends the body, so no length is sent.
  Error SendResponse(Response& r) override;
  void SetReqRespStream(utils::Reader& in, utils::Writer& out) override;

 private:
  utils::Reader* reqStream;
  utils::Writer* resStream;
  std::map<size_t, std::shared_ptr<Route>> routeMap;  // router entry -> route
  std::optional<Router> muxRouter;                    // none until routes are registered
};

// "Some-Header" form: the first letter and every letter after "-" upper case, the rest lower.
std::string canonicalHeaderKey(std::string_view name);

// A server over the two streams, which must outlive it.
std::unique_ptr<Server> NewServer(utils::Reader& in, utils::Writer& out);

// The standard reason phrase of a status code, "" for a code without one.
std::string_view statusText(ResponseStatus status);

}  // namespace kelvane::plugin::protocol::http
