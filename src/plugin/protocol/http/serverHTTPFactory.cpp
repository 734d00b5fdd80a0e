/*
 * Builds a serverHTTP over the caller's streams and hands it out as an owned Server.
 */
#include "plugin/protocol/http/serverHTTPFactory.h"

#include "plugin/protocol/http/serverHTTP.h"

namespace kelvane::plugin::protocol::http {

std::unique_ptr<Server> ServerHTTPFactory::GetServer(utils::Reader& in, utils::Writer& out) const {
  return std::make_unique<serverHTTP>(in, out);
}

}  // namespace kelvane::plugin::protocol::http
