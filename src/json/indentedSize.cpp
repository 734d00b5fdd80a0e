#include "json/indentedSize.h"

namespace kelvane::json {

size_t IndentedSizeAtLeast(std::string_view text) {
  size_t size = 1;  // the final line feed
  size_t depth = 0;
  bool opened = false;   // the last structural byte opened an object or array
  bool inToken = false;  // inside a number or literal
  bool literal = false;  // the token is true, false or null
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      inToken = false;
      continue;
    }
    if (opened) {
      opened = false;
      if (c == '}' || c == ']') {  // "{}" and "[]" stay on their line
        size += 1;
        if (depth > 0) --depth;
        continue;
      }
      size += 1 + 3 * depth;
    }
    switch (c) {
      case '"':
        inToken = false;
        ++size;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
          if (text[i] != '\\' || i + 1 == text.size()) {
            ++size;
          } else if (text[++i] == 'u') {
            i += 4;  // written as one byte at the least
            ++size;
          } else {
            size += text[i] == '/' ? 1 : 2;  // "\/" is written as "/", the rest stay escaped
          }
        }
        ++size;
        break;
      case '{':
      case '[':
        inToken = false;
        ++size;
        ++depth;
        opened = true;
        break;
      case '}':
      case ']':
        inToken = false;
        if (depth > 0) --depth;
        size += 1 + 3 * depth + 1;
        break;
      case ',':
        inToken = false;
        size += 2 + 3 * depth;
        break;
      case ':':
        inToken = false;
        size += 2;
        break;
      default:
        // true, false and null are written as they are read; a number may be written shorter.
        if (!inToken) literal = c == 't' || c == 'f' || c == 'n';
        if (!inToken || literal) ++size;
        inToken = true;
    }
  }
  return size;
}

}  // namespace kelvane::json
