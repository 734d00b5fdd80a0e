/*
 * Totals a process's private memory from its parsed lines, passing over those that are too short,
 * about something else or too large to add.
 */
#include "dal/dalProcessUtility.h"

#include <string_view>

#include "dal/util/parseInt.h"

namespace kelvane::dal {
namespace {

int64_t unitBytes(std::string_view unit) {
  if (unit == "kB") return 1024;
  if (unit == "mB") return 1048576;
  if (unit == "gB") return 1073741824;
  return 0;
}

}  // namespace

int64_t dalProcessUtility::sumPrivateBytes(const std::vector<procParser::Line>& lines) {
  int64_t sum = 0;
  for (const auto& line : lines) {
    const auto& f = line.Values;
    if (f.size() <= 2 || f[0].find("Private") == std::string::npos) continue;
    int64_t term = 0;
    int64_t next = 0;
    // An unreadable number counts as 0. Overflow in the product or the sum drops this line and
    // keeps the total so far; 12 with "kB" adds 12288.
    if (__builtin_mul_overflow(util::ParseInt64(f[1]).value_or(0), unitBytes(f[2]), &term) ||
        __builtin_add_overflow(sum, term, &next)) {
      continue;
    }
    sum = next;
  }
  return sum;
}

}  // namespace kelvane::dal
