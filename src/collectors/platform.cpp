/*
 * Pairs the running machine's environment with a newly made parser.
 */
#include "collectors/platform.h"

namespace kelvane::collectors {

Platform SystemPlatform() { return {env::SystemEnv(), procParser::NewParser()}; }

}  // namespace kelvane::collectors
