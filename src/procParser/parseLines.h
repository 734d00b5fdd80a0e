#pragma once
#include "procParser/parser.h"
#include "procParser/procReader.h"

namespace kelvane::procParser {

// The lines the reader gives, split by cfg's mode: what Parse does once the stream has its
// reader. A reader error other than the end is returned instead of the lines.
Result<Data> ParseLines(const Config& cfg, procReader& reader);

}  // namespace kelvane::procParser
