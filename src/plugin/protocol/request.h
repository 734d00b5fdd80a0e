#pragma once
// The transport-neutral request a route handler receives, and the route it was matched to.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exception/error.h"
#include "plugin/protocol/headers.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol {

using Parameters = std::map<std::string, std::vector<std::string>>;

struct Request;
struct Response;

// What a handler gives back: an answer (may be null) and an error (may be null).
struct [[nodiscard]] HandleResult {
  std::shared_ptr<Response> response;
  Error err;
};

using HandleRoute = std::function<HandleResult(Request&)>;

struct Route {
  std::string Path;  // the path template
  HandleRoute Handle;
};

struct Request {
  // The request target: path, plus "?" and the query when there is one.
  std::string Path;
  protocol::Headers Headers;            // names canonical ("X-Request-Id")
  std::shared_ptr<utils::Reader> Body;  // the framed body; empty when there is none
  Parameters Params;
  // The registered route whose template matched; null when none did.
  const protocol::Route* Route = nullptr;
  // The template's variables; absent when no route matched.
  std::optional<std::map<std::string, std::string>> PathParams;
  std::string TransactionID;
};

}  // namespace kelvane::plugin::protocol
