#include "dal/util/parseInt.h"

#include <gtest/gtest.h>

namespace kelvane::dal::util {
namespace {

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
      ASSERT_FALSE(got) << c.text;
      EXPECT_EQ(got.error()->Error(), c.err);
    }
  }
}

}  // namespace
}  // namespace kelvane::dal::util
