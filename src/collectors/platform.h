#pragma once
// What every collector reads the system with. Tests put a fake Env here; the line parser keeps
// no state, so it is called directly.
#include <memory>

#include "env/env.h"
#include "procParser/parser.h"

namespace kelvane::collectors {

struct Platform {
  std::shared_ptr<env::Env> env;
};

// The real system: Env over the running machine.
Platform SystemPlatform();

}  // namespace kelvane::collectors
