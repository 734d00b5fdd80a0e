#pragma once
// Field splitting shared by every parser mode.
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::procParser {

// True for the white space that trimming removes: ASCII \t \n \v \f \r and space, and the
// Unicode White_Space characters encoded in UTF-8 (U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000).
std::string_view TrimSpace(std::string_view text);

// Trims the text; splits the rest at every exact occurrence of sep; trims every piece and drops
// the empty ones. An empty sep leaves the trimmed text whole.
std::vector<std::string> splitLines(std::string_view text, std::string_view sep);

// As splitLines, but hands each non-empty trimmed piece to emit without copying it.
template <class F>
void forEachPiece(std::string_view text, std::string_view sep, F&& emit) {
  text = TrimSpace(text);
  if (text.empty()) return;
  if (sep.empty()) {
    emit(text);
    return;
  }
  for (;;) {
    size_t at = text.find(sep);
    std::string_view piece = TrimSpace(text.substr(0, at));
    if (!piece.empty()) emit(piece);
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + sep.size());
  }
}

}  // namespace kelvane::procParser
