#include "collectors/platform.h"

namespace kelvane::collectors {

Platform SystemPlatform() { return {env::SystemEnv()}; }

}  // namespace kelvane::collectors
