#pragma once
// Strict decimal conversions of fields read from /proc and from tool output.
#include <cstdint>
#include <string_view>

#include "exception/error.h"

namespace kelvane::collectors {

// A signed 64-bit decimal with an optional sign and nothing else.
Result<int64_t> ParseInt64(std::string_view text);

// An unsigned 64-bit decimal: digits only, no sign.
Result<uint64_t> ParseUint64(std::string_view text);

// A finite 64-bit float in decimal or exponent form with an optional sign; a value that could
// not be written as JSON ("inf", "nan") is refused.
Result<double> ParseFloat64(std::string_view text);

}  // namespace kelvane::collectors
