#pragma once
// What a drive's smartctl exit status says about it.
#include <string>
#include <string_view>

namespace kelvane::collectors::smart {

struct errorMapping {
  std::string_view errStatus;
  std::string_view errString;
};

// The exit status as the table's keys write it: in hexadecimal, so that each of smartctl's
// status bits reads 1, 2, 4, 8, 10, 20, 40 or 80, and a clean run 0.
std::string exitCodeText(int status);

// The table's entry for the text; a text that is no key gives "UNKNOWN", "Unknown error code".
errorMapping lookupErrorCode(std::string_view text);

}  // namespace kelvane::collectors::smart
