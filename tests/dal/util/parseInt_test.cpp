/*
 * Table-driven checks of ParseFloat64: accepted texts must give the exact double, refused ones the
 * full error message quoting the input.
 */
#include "dal/util/parseInt.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvane::dal::util {
namespace {

TEST(ParseFloat64, DecimalExponentAndSpecialForms) {
  const std::pair<const char*, double> good[] = {
      {"15680", 15680}, {"+12.5", 12.5}, {"-0.25", -0.25}, {"1e3", 1000}, {"0", 0},
  };
  for (const auto& [text, want] : good) {
    auto v = ParseFloat64(text);
    ASSERT_TRUE(v) << text;
    // Exact comparison works because each listed value, such as 12.5 or -0.25, has an exact binary
    // form.
    EXPECT_EQ(*v, want) << text;
  }
  EXPECT_TRUE(std::isinf(ParseFloat64("inf").value()));
}

TEST(ParseFloat64, RejectsWhatIsNotWhollyANumber) {
  // 1e999 is well formed but exceeds the largest double, about 1.8e308, hence the range error.
  const std::pair<const char*, const char*> bad[] = {
      {"", "ParseFloat: parsing \"\": invalid syntax"},
      {"12ms", "ParseFloat: parsing \"12ms\": invalid syntax"},
      {"++1", "ParseFloat: parsing \"++1\": invalid syntax"},
      {" 1", "ParseFloat: parsing \" 1\": invalid syntax"},
      {"1e999", "ParseFloat: parsing \"1e999\": value out of range"},
  };
  for (const auto& [text, want] : bad) {
    auto v = ParseFloat64(text);
    // Ends the test on a wrongly accepted text, before error() is read from a success.
    ASSERT_FALSE(v) << text;
    EXPECT_EQ(v.error()->Error(), want);
  }
}

}  // namespace
}  // namespace kelvane::dal::util
