#pragma once
#include <cstdint>
#include <string_view>

#include "utils/stream.h"

namespace kelvane::collectors {

struct privateMemory {
  // Private memory of one process, in bytes, from its smaps or smaps_rollup text: over every
  // line split as the key-value parser splits it ("Private_Dirty:  12 kB" gives Private_Dirty,
  // 12, kB) that has more than two fields and "Private" in field 0, field 1 times the unit of
  // field 2 ("kB", "mB", "gB"; any other unit counts nothing). Lines are read as the parser
  // reads them; a read error ends them. A term that does not fit in 64 bits counts nothing.
  // The lines are summed as they are read: a process has hundreds of mappings, and a listing
  // reads thousands of processes.
  static int64_t sumPrivateBytes(utils::Reader& stream);

  // What one such line adds.
  static int64_t privateBytesOf(std::string_view line);
};

}  // namespace kelvane::collectors
