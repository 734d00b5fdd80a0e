#include "procParser/splitLines.h"

namespace kelvane::procParser {
namespace {

bool asciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Length of the multi-byte white-space character that starts s, or 0.
size_t spacePrefix(std::string_view s) {
  if (s.size() < 2) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  if (b(0) == 0xC2) return (b(1) == 0x85 || b(1) == 0xA0) ? 2 : 0;
  if (s.size() < 3) return 0;
  if (b(0) == 0xE1) return (b(1) == 0x9A && b(2) == 0x80) ? 3 : 0;
  if (b(0) == 0xE2) {
    if (b(1) == 0x80) {
      unsigned char c = b(2);
      return ((c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF) ? 3 : 0;
    }
    return (b(1) == 0x81 && b(2) == 0x9F) ? 3 : 0;
  }
  if (b(0) == 0xE3) return (b(1) == 0x80 && b(2) == 0x80) ? 3 : 0;
  return 0;
}

// Length of the multi-byte white-space character that ends s, or 0. Every such character
// starts with a lead byte, so matching the whole suffix decodes it exactly.
size_t spaceSuffix(std::string_view s) {
  if (s.size() >= 2 && spacePrefix(s.substr(s.size() - 2)) == 2) return 2;
  if (s.size() >= 3 && spacePrefix(s.substr(s.size() - 3)) == 3) return 3;
  return 0;
}

}  // namespace

std::string_view trimSpaceAtEnds(std::string_view text) {
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text.front());
    size_t n = c < 0x80 ? (asciiSpace(c) ? 1 : 0) : spacePrefix(text);
    if (n == 0) break;
    text.remove_prefix(n);
  }
  while (!text.empty()) {
    unsigned char c = static_cast<unsigned char>(text.back());
    size_t n = c < 0x80 ? (asciiSpace(c) ? 1 : 0) : spaceSuffix(text);
    if (n == 0) break;
    text.remove_suffix(n);
  }
  return text;
}

std::vector<std::string> splitLines(std::string_view text, std::string_view sep) {
  pieceCollector pieces;
  forEachPiece(text, sep, pieces);
  return pieces.strings();
}

}  // namespace kelvane::procParser
