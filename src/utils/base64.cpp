#include "utils/base64.h"

#include <array>
#include <cstdint>

#include "utils/format.h"

namespace kelvane::utils {

namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
  std::array<int8_t, 256> t{};
  t.fill(-1);
  for (size_t i = 0; i < kAlphabet.size(); ++i) t[static_cast<uint8_t>(kAlphabet[i])] = i;
  return t;
}
constexpr std::array<int8_t, 256> kDecode = makeDecodeTable();

Error illegalAt(size_t offset) {
  return errors::New(Sprintf("illegal base64 data at input byte %d", offset));
}
}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    uint32_t v = static_cast<uint8_t>(data[i]) << 16 | static_cast<uint8_t>(data[i + 1]) << 8 |
                 static_cast<uint8_t>(data[i + 2]);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = data.size() - i;
  if (rest > 0) {
    uint32_t v = static_cast<uint8_t>(data[i]) << 16;
    if (rest == 2) v |= static_cast<uint8_t>(data[i + 1]) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int have = 0;     // symbols in the current quantum
  int padding = 0;  // "=" seen in the current quantum
  size_t padStart = 0;
  bool ended = false;  // a padded quantum closed the data
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (ended) return Fail(illegalAt(i));
    if (c == '=') {
      // Padding may only follow two or three symbols of a quantum.
      if (padding == 0) {
        if (have < 2) return Fail(illegalAt(i));
        padStart = i;
      }
      ++padding;
      if (have + padding == 4) {
        acc <<= 6 * padding;
        out += static_cast<char>(acc >> 16);
        if (have == 3) out += static_cast<char>(acc >> 8 & 0xff);
        ended = true;
      }
      continue;
    }
    int8_t d = kDecode[static_cast<uint8_t>(c)];
    if (d < 0 || padding > 0) return Fail(illegalAt(padding > 0 ? padStart : i));
    acc = acc << 6 | static_cast<uint32_t>(d);
    if (++have == 4) {
      out += static_cast<char>(acc >> 16);
      out += static_cast<char>(acc >> 8 & 0xff);
      out += static_cast<char>(acc & 0xff);
      acc = 0;
      have = 0;
    }
  }
  if (!ended && (have > 0 || padding > 0)) return Fail(illegalAt(text.size()));
  return out;
}

}  // namespace kelvane::utils
