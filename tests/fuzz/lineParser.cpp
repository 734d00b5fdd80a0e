// The line parser in each of its modes. Input: a settings byte (mode, empty-line skipping, key
// field, a first line stretched to the reader's limit), the separator up to the first section
// break, the piece sizes the text arrives in up to the second, then the text.
#include "fuzzKit.h"
#include "procParser/procReader.h"
#include "procParser/splitLines.h"

namespace kelvane::fuzz {
namespace {

using procParser::Config;
using procParser::Data;

// The same lines, and each key finds the line at the same position.
bool sameData(const Data& a, const Data& b, const Config& cfg) {
  if (a.Lines.size() != b.Lines.size() || a.Keys() != b.Keys()) return false;
  for (size_t i = 0; i < a.Lines.size(); ++i) {
    if (a.Lines[i].Values != b.Lines[i].Values) return false;
    if (a.Lines[i].Values.empty()) continue;
    const auto& key = a.Lines[i].Values[cfg.KeyField];
    if (a.Find(key) - a.Lines.data() != b.Find(key) - b.Lines.data()) return false;
  }
  return true;
}

// Fields are trimmed, not empty, hold no separator of their mode, and appear in the text in
// the order listed; the index holds the last line listed under each key.
void checkFields(const Data& d, const Config& cfg, std::string_view text) {
  size_t from = 0;
  std::map<std::string, size_t> last;
  for (size_t at = 0; at < d.Lines.size(); ++at) {
    const auto& line = d.Lines[at];
    for (const auto& field : line.Values) {
      FUZZ_CHECK(!field.empty() && procParser::TrimSpace(field) == field,
                 "a field is empty or untrimmed", field);
      bool split = cfg.ParserMode == procParser::ModeSeparator
                       ? !cfg.Separator.empty() && field.find(cfg.Separator) != std::string::npos
                       : field.find(' ') != std::string::npos ||
                             (cfg.ParserMode == procParser::ModeKeyValue &&
                              field.find(':') != std::string::npos);
      FUZZ_CHECK(!split, "a field holds its separator", field);
      size_t found = text.find(field, from);
      FUZZ_CHECK(found != std::string_view::npos, "a field is not in the text in order", field);
      from = found + field.size();
    }
    if (!line.Values.empty()) last[line.Values.at(cfg.KeyField)] = at;
  }
  FUZZ_CHECK(last.size() == d.Keys(), "the index and the lines disagree");
  for (const auto& [key, at] : last) {
    FUZZ_CHECK(d.Find(key) == &d.Lines[at], "the index does not hold the last line of a key", key);
  }
  FUZZ_CHECK(d.Find("") == nullptr, "the index lists an empty key");
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  using namespace kelvane::fuzz;
  std::string_view text = Text(data, size);
  uint8_t settings = TakeByte(text);
  auto parts = Sections(text);
  if (parts.size() < 3) return -1;
  std::string body(text.substr(parts[0].size() + parts[1].size() + 2));
  // A line at the reader's limit: the first line stretched, by repeating its text, to between
  // two bytes below and one byte above what the reader holds.
  if (settings & 0x80) {
    std::string first = body.substr(0, body.find('\n'));
    size_t length = procParser::procReaderScanner::MaxLineSize - 2 + ((settings >> 5) & 3);
    std::string stretched;
    while (!first.empty() && stretched.size() < length) stretched += first;
    body.replace(0, first.size(), stretched.substr(0, length));
  }

  constexpr procParser::Mode modes[] = {procParser::ModeKeyValue, procParser::ModeTabular,
                                        procParser::ModeSeparator};
  procParser::Config cfg;
  cfg.ParserMode = modes[settings % 3];
  cfg.SkipEmptyLines = settings & 0x04;
  cfg.KeyField = (settings >> 3) % 4 - 1;
  cfg.Separator = parts[0];
  utils::StringReader whole(body);
  auto once = procParser::Parse(cfg, whole);
  PieceReader pieces(body, parts[1]);
  auto inPieces = procParser::Parse(cfg, pieces);
  FUZZ_CHECK(once.has_value() == inPieces.has_value() && (!once || sameData(*once, *inPieces, cfg)),
             "the text parses differently when it arrives in pieces");
  if (!once) {
    FUZZ_CHECK(once.error()->Error() == "index out of range", "an unexpected parse error",
               once.error()->Error());
    return 0;
  }
  checkFields(*once, cfg, body);
  return 0;
}
