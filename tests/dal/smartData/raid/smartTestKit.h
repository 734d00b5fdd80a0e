#pragma once
// Shared by the SMART reader tests: tool output through the real line parser.
#include <gtest/gtest.h>

#include <string>

#include "model/stream.h"
#include "procParser/parser.h"
#include "support/fakeEnv.h"

namespace kelvane::dal::raid::smarttest {

inline procParser::Data parsed(const procParser::Config& config, const std::string& text) {
  model::StringReader reader(text);
  auto data = procParser::ParserFactoryImpl{}.GetParser()->Parse(config, reader);
  EXPECT_TRUE(data.has_value()) << text;
  return data.value_or(procParser::Data{});
}

}  // namespace kelvane::dal::raid::smarttest
