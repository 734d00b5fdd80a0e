#pragma once
#include <memory>

#include "model/stream.h"
#include "plugin/protocol/server.h"

namespace kelvane::plugin::protocol::http {

struct ServerHTTPFactory {
  // A server over the two streams, which must outlive it.
  std::unique_ptr<Server> GetServer(model::Reader& in, model::Writer& out) const;
};

}  // namespace kelvane::plugin::protocol::http
