#pragma once
#include <cstdint>
#include <vector>

#include "procParser/parser.h"

namespace kelvane::dal {

struct dalProcessUtility {
  // Private memory of one process, in bytes: field 1 times the unit of field 2 ("kB", "mB",
  // "gB"; any other unit counts nothing) over every line with more than two fields whose
  // field 0 contains "Private". A term that does not fit in 64 bits counts nothing.
  static int64_t sumPrivateBytes(const std::vector<procParser::Line>& lines);
};

}  // namespace kelvane::dal
