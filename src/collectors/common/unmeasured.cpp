/*
 * Logs figures that could not be measured, squeezing each reason into one line.
 */
#include "collectors/common/unmeasured.h"

#include "utils/transaction.h"

namespace kelvane::collectors {

std::string oneLineReason(std::string_view text) {
  constexpr size_t kMaxBytes = 200;
  std::string line;
  bool blank = false;
  for (char c : text) {
    bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    if (space) {
      // Stays false while the line is empty, and a pending blank is written only before the next
      // character: " a \n b " becomes "a b".
      blank = !line.empty();
      continue;
    }
    if (blank) line += ' ';
    blank = false;
    line += c;
  }
  if (line.size() <= kMaxBytes) return line;
  // If a three-byte character starts at byte 199, the cut moves back from 200 to 199 and drops it
  // whole.
  size_t cut = kMaxBytes;
  // Not inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return line.substr(0, cut) + "...";
}

void unmeasuredFigures::Note(std::string_view figure, std::string_view source,
                             std::string_view reason) {
  // The NUL keeps the pairs "ab", "c" and "a", "bc" apart.
  std::string key = std::string(figure) + '\0' + std::string(source);
  if (!noted_.insert(std::move(key)).second) return;
  log_.Warn(utils::Transaction(), "%s not measured: %s failed: %s", figure, source,
            oneLineReason(reason));
}

}  // namespace kelvane::collectors
