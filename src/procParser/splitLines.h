#pragma once
// Field splitting shared by every parser mode.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::procParser {

// TrimSpace once a printable end has been ruled out.
std::string_view trimSpaceAtEnds(std::string_view text);

// The text without the white space at its ends: ASCII \t \n \v \f \r and space, and the
// Unicode White_Space characters encoded in UTF-8 (U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000).
inline std::string_view TrimSpace(std::string_view text) {
  // Most fields start and end with a printable ASCII byte: nothing to trim, and no call.
  auto printable = [](char c) { return static_cast<unsigned char>(c) - 0x21u < 0x5Eu; };
  if (!text.empty() && printable(text.front()) && printable(text.back())) return text;
  return trimSpaceAtEnds(text);
}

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
    size_t at = sep.size() == 1 ? text.find(sep.front()) : text.find(sep);
    std::string_view piece = TrimSpace(text.substr(0, at));
    if (!piece.empty()) emit(piece);
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + sep.size());
  }
}

// Gathers pieces as views so that the field list is allocated once, at its final size.
class pieceCollector {
 public:
  void operator()(std::string_view piece) {
    if (count_ < inlineCount) {
      inline_[count_] = {piece.data(), piece.size()};
    } else {
      more_.push_back(piece);
    }
    ++count_;
  }
  std::vector<std::string> strings() const {
    std::vector<std::string> out;
    out.reserve(count_);
    for (size_t i = 0; i < count_ && i < inlineCount; ++i) {
      out.emplace_back(inline_[i].data, inline_[i].size);
    }
    for (auto piece : more_) out.emplace_back(piece);
    return out;
  }

 private:
  static constexpr size_t inlineCount = 32;
  // A trivial type, so that the slots are left unset until used (a line is split per call).
  struct view {
    const char* data;
    size_t size;
  };
  std::array<view, inlineCount> inline_;
  std::vector<std::string_view> more_;
  size_t count_ = 0;
};

}  // namespace kelvane::procParser
