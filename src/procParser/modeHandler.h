#pragma once
// Splitting rules, one per parser mode.
#include <memory>
#include <string_view>

#include "procParser/parser.h"

namespace kelvane::procParser {

// Whether the mode is one of the three the parser knows.
bool KnownMode(Mode mode);

// The line's fields by cfg's mode (which must be known):
// - ModeKeyValue: every ":" splits, also one inside a value ("8:0" becomes two fields), then
//   runs of spaces;
// - ModeTabular: runs of spaces separate fields, a tab does not;
// - ModeSeparator: Config::Separator splits; an empty separator keeps the trimmed line as one
//   field.
Line SplitLine(std::string_view text, const Config& cfg);

}  // namespace kelvane::procParser
