/*
 * Converts a complete text field to a number, or gives an error that quotes the text. The public
 * functions share one template and differ in the type, the name in the message and whether a
 * leading "+" may stand. std::from_chars does the reading, without regard to the locale.
 */
#include "collectors/common/parseInt.h"

#include <charconv>
#include <cmath>
#include <string>

namespace kelvane::collectors {
namespace {

// The whole text must be the number; a leading "+" is taken only where a sign may stand.
template <class T>
Result<T> parse(std::string_view text, const char* name, bool signAllowed) {
  auto fail = [&](const char* why) {
    return Fail(errors::New(std::string(name) + ": parsing \"" + std::string(text) + "\": " + why));
  };
  std::string_view digits = text;
  if (signAllowed && !digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // Once the "+" is gone, "+-5" would read as -5, so a second sign is refused here.
  if (digits.empty() || (digits.size() < text.size() && (digits[0] == '+' || digits[0] == '-'))) {
    return fail("invalid syntax");
  }
  T value{};
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Tested before the range, so a number that is too long and has junk behind it is reported as a
  // syntax error.
  if (ec == std::errc::invalid_argument || end != digits.data() + digits.size()) {
    return fail("invalid syntax");
  }
  if (ec == std::errc::result_out_of_range) return fail("value out of range");
  if constexpr (std::is_floating_point_v<T>) {
    // std::from_chars accepts "inf" and "nan".
    if (!std::isfinite(value)) return fail("invalid syntax");
  }
  return value;
}

}  // namespace

Result<int64_t> ParseInt64(std::string_view text) { return parse<int64_t>(text, "ParseInt", true); }

Result<uint64_t> ParseUint64(std::string_view text) {
  return parse<uint64_t>(text, "ParseUint", false);
}

Result<double> ParseFloat64(std::string_view text) {
  return parse<double>(text, "ParseFloat", true);
}

}  // namespace kelvane::collectors
