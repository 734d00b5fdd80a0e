#include "dal/util/parseInt.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvane::dal::util {
namespace {

TEST(ParseUint64, TakesDigitsOnly) {
  struct Case {
    std::string text;
    std::optional<uint64_t> want;  // none: an error
  } cases[] = {
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = ParseUint64(c.text);
    if (c.want) {
      ASSERT_TRUE(got) << c.text << ": " << got.error()->Error();
      EXPECT_EQ(*got, *c.want) << c.text;
    } else {
      ASSERT_FALSE(got) << c.text;
      EXPECT_NE(got.error()->Error().find("\"" + c.text + "\""), std::string::npos)
          << got.error()->Error();
    }
  }
}

}  // namespace
}  // namespace kelvane::dal::util
