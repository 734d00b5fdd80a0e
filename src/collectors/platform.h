#pragma once
// What every collector reads the system with. Tests put a fake Env here.
#include <memory>

#include "env/env.h"
#include "procParser/parser.h"

namespace kelvane::collectors {

struct Platform {
  std::shared_ptr<env::Env> env;
  std::shared_ptr<procParser::Parser> parser;
};

// The real system: Env over the running machine and the standard line parser.
Platform SystemPlatform();

}  // namespace kelvane::collectors
