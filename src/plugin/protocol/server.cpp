/*
 * Defines the destructor through which concrete servers are deleted.
 */
#include "plugin/protocol/server.h"

namespace kelvane::plugin::protocol {

Server::~Server() = default;

}  // namespace kelvane::plugin::protocol
