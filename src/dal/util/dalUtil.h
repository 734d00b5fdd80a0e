#pragma once
#include <string>

#include "env/env.h"
#include "procParser/parser.h"

namespace kelvane::dal::util {

struct DalUtil {
  // Opens the file and parses it; an open error comes back unchanged and nothing is parsed.
  // The file is closed on every path.
  static Result<procParser::Data> GetFileData(env::FactoryEnv& f, procParser::Parser& p,
                                              const procParser::Config& c, const std::string& path);
};

}  // namespace kelvane::dal::util
