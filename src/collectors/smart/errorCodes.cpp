/*
 * Renders a numeric exit status as text and matches that text against a fixed table of status and
 * message pairs.
 */
#include "collectors/smart/errorCodes.h"

#include <array>
#include <charconv>
#include <utility>

namespace kelvane::collectors::smart {
namespace {

constexpr std::array<std::pair<std::string_view, errorMapping>, 9> exitCodes{{
    {"0", {"PASSED", ""}},
    {"1", {"UNKNOWN", "Command line parse failure"}},
    {"2", {"UNKNOWN", "Device could not be opened"}},
    {"4", {"WARNING", "Checksum failure"}},
    {"8", {"CRITICAL", "Disk is failing"}},
    {"10", {"WARNING", "Disk is in pre-fail"}},
    {"20", {"WARNING", "Disk may be close to failure"}},
    {"40", {"WARNING", "Error log contains errors"}},
    {"80", {"WARNING", "Self-test log contains errors"}},
}};

}  // namespace

std::string exitCodeText(int status) {
  char buf[16];
  // Base 16 is written without a prefix, so 64 becomes "40", the error log entry. No terminator is
  // written, hence the string ends at r.ptr.
  auto r = std::to_chars(buf, buf + sizeof buf, status, 16);
  return std::string(buf, r.ptr);
}

errorMapping lookupErrorCode(std::string_view text) {
  for (const auto& [key, mapping] : exitCodes) {
    // Only whole keys match: status 24 becomes "18" and gets the fallback.
    if (key == text) return mapping;
  }
  return {"UNKNOWN", "Unknown error code"};
}

}  // namespace kelvane::collectors::smart
