#include "utils/base64.h"

#include <gtest/gtest.h>

namespace kelvane::utils {
namespace {

struct Vector {
  std::string plain;
  std::string encoded;
};

// RFC 4648 test vectors plus bytes that use the last two alphabet characters.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\xfb\xff\xbf\x00", 4), "+/+/AA=="},
};

TEST(Base64, EncodesAndDecodesStandardVectors) {
  for (const auto& v : kVectors) {
    EXPECT_EQ(Base64Encode(v.plain), v.encoded);
    auto back = Base64Decode(v.encoded);
    ASSERT_TRUE(back) << v.encoded << ": " << back.error()->Error();
    EXPECT_EQ(*back, v.plain) << v.encoded;
  }
}

TEST(Base64, DecodeSkipsLineBreaksAnywhere) {
  auto r = Base64Decode("\r\nZm9v\nYm\r\nE=\n");
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_EQ(*r, "fooba");
}

TEST(Base64, DecodeRejectsMalformedText) {
  struct Case {
    std::string text;
    size_t offset;  // where the error is reported
  };
  const Case cases[] = {
      {"Zm9", 3},        // padding missing
      {"Zg=", 3},        // padding incomplete
      {"Z===", 1},       // padding after one symbol
      {"=", 0},          //
      {"Zg==Zg==", 4},   // data after padding
      {"Zm9v YmFy", 4},  // blank is outside the alphabet
      {"Zm9v-_Fy", 4},   // the URL-safe alphabet is not accepted
      {"{\"a\":1}", 0},  // plain JSON
      {"Zm=v", 2},       // padding inside a quantum
  };
  for (const auto& c : cases) {
    auto r = Base64Decode(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error()->Error(), "illegal base64 data at input byte " + std::to_string(c.offset))
        << c.text;
  }
}

}  // namespace
}  // namespace kelvane::utils
