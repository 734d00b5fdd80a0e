/*
 * Checks the three number parsers against tables of texts, both for the value and for the exact
 * error text. An error names the parsing function, quotes the input and tells bad syntax from a
 * value that is out of range.
 */
#include "collectors/common/parseInt.h"

#include <gtest/gtest.h>

namespace kelvane::collectors {
namespace {

// Signs and blanks are refused, not skipped. The largest accepted text is 2^64 - 1; one more is
// well formed but out of range.
TEST(ParseUint64, ReadsDigitsOnly) {
  struct Case {
    std::string text;
    uint64_t value;
    std::string err;  // empty: must succeed
  };
  const Case cases[] = {
      {"0", 0, ""},
      {"9876543210", 9876543210ULL, ""},
      {"18446744073709551615", UINT64_MAX, ""},
      {"18446744073709551616", 0,
       "ParseUint: parsing \"18446744073709551616\": value out of range"},
      {"", 0, "ParseUint: parsing \"\": invalid syntax"},
      {"+5", 0, "ParseUint: parsing \"+5\": invalid syntax"},
      {"-5", 0, "ParseUint: parsing \"-5\": invalid syntax"},
      {"12x4", 0, "ParseUint: parsing \"12x4\": invalid syntax"},
      {" 7", 0, "ParseUint: parsing \" 7\": invalid syntax"},
  };
  for (const Case& c : cases) {
    auto got = ParseUint64(c.text);
    if (c.err.empty()) {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, c.value) << c.text;
    } else {
      // Stops the test here on an unexpected success, as the next line needs an error to look at.
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error()->Error(), c.err);
    }
  }
}

// One sign at most is taken, and nothing may follow the digits. The out-of-range row is 2^63, one
// above the largest int64_t.
TEST(ParseInt64, OptionalSignThenDigits) {
  const std::pair<const char*, int64_t> good[] = {{"+5", 5}, {"-5", -5}, {"2048", 2048}};
  for (const auto& [text, want] : good) {
    auto v = ParseInt64(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(*v, want);
  }
  const std::pair<const char*, const char*> bad[] = {
      {"+-5", "ParseInt: parsing \"+-5\": invalid syntax"},
      {"5 ", "ParseInt: parsing \"5 \": invalid syntax"},
      {"9223372036854775808", "ParseInt: parsing \"9223372036854775808\": value out of range"},
  };
  for (const auto& [text, want] : bad) {
    auto v = ParseInt64(text);
    ASSERT_FALSE(v) << text;
    EXPECT_EQ(v.error()->Error(), want);
  }
}

// Exact comparison works because these values, such as 12.5 and -0.25, have an exact binary form.
TEST(ParseFloat64, DecimalAndExponentForms) {
  const std::pair<const char*, double> good[] = {
      {"15680", 15680}, {"+12.5", 12.5}, {"-0.25", -0.25}, {"1e3", 1000}, {"0", 0},
  };
  for (const auto& [text, want] : good) {
    auto v = ParseFloat64(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(*v, want) << text;
  }
}

// The whole text must be a finite decimal number. The words inf and nan are refused as syntax,
// although strtod would take them, while 1e999 is well formed but beyond the largest double, about
// 1.8e308.
TEST(ParseFloat64, RejectsWhatIsNotWhollyANumber) {
  const std::pair<const char*, const char*> bad[] = {
      {"", "ParseFloat: parsing \"\": invalid syntax"},
      {"12ms", "ParseFloat: parsing \"12ms\": invalid syntax"},
      {"++1", "ParseFloat: parsing \"++1\": invalid syntax"},
      {" 1", "ParseFloat: parsing \" 1\": invalid syntax"},
      {"1e999", "ParseFloat: parsing \"1e999\": value out of range"},
      {"inf", "ParseFloat: parsing \"inf\": invalid syntax"},
      {"nan", "ParseFloat: parsing \"nan\": invalid syntax"},
      {"+-1", "ParseFloat: parsing \"+-1\": invalid syntax"},
  };
  for (const auto& [text, want] : bad) {
    auto v = ParseFloat64(text);
    ASSERT_FALSE(v) << text;
    EXPECT_EQ(v.error()->Error(), want);
  }
}

}  // namespace
}  // namespace kelvane::collectors
