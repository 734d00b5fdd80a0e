#pragma once
// Standard base64 (the "+" and "/" alphabet, "=" padding).
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::utils {

// Padded, without line breaks.
std::string Base64Encode(std::string_view data);

// Padding is required; carriage returns and line feeds anywhere are skipped; any other character
// outside the alphabet, a missing or misplaced "=" or data after the padding is an error.
Result<std::string> Base64Decode(std::string_view text);

}  // namespace kelvane::utils
