/*
 * Strict text-to-number conversion on std::from_chars: the whole text must be a number, without
 * surrounding spaces.
 */
#include "dal/util/parseInt.h"

#include <charconv>
#include <string>

namespace kelvane::dal::util {

Result<int64_t> ParseInt64(std::string_view text) {
  std::string_view digits = text;
  // from_chars accepts no leading plus, so one is dropped: "+42" gives 42.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Tested before the range, so trailing text wins: "42x" stops at the x and is invalid syntax, as
  // is a too long number followed by x. "9223372036854775808" is read to its end and falls through
  // to the range error.
  if (digits.empty() || digits.front() == '+' || ec == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    return Fail(errors::New("ParseInt: parsing \"" + std::string(text) + "\": invalid syntax"));
  }
  if (ec == std::errc::result_out_of_range) {
    return Fail(errors::New("ParseInt: parsing \"" + std::string(text) + "\": value out of range"));
  }
  return value;
}

Result<double> ParseFloat64(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || digits.front() == '+' || ec == std::errc::invalid_argument ||
      end != digits.data() + digits.size()) {
    return Fail(errors::New("ParseFloat: parsing \"" + std::string(text) + "\": invalid syntax"));
  }
  // "1e999" is well formed but exceeds a double, so it ends here.
  if (ec == std::errc::result_out_of_range) {
    return Fail(
        errors::New("ParseFloat: parsing \"" + std::string(text) + "\": value out of range"));
  }
  return value;
}

}  // namespace kelvane::dal::util
