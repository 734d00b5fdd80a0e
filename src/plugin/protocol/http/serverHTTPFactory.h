#pragma once
#include <memory>

#include "plugin/protocol/server.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol::http {

struct ServerHTTPFactory {
  // A server over the two streams, which must outlive it.
  std::unique_ptr<Server> GetServer(utils::Reader& in, utils::Writer& out) const;
};

}  // namespace kelvane::plugin::protocol::http
