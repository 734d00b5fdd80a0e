#pragma once
#include "procParser/parser.h"
#include "procParser/parserDependencies.h"

namespace kelvane::procParser {

// Keeps nothing between calls: one instance may serve any number of parses, also at once.
class simpleParser final : public Parser {
 public:
  explicit simpleParser(ParserDependencies deps) : deps_(std::move(deps)) {}
  Result<Data> Parse(const Config& cfg, utils::Reader& stream) override;

 private:
  ParserDependencies deps_;
};

}  // namespace kelvane::procParser
