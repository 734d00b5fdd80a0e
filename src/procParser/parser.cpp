/*
 * Runs a parse as one loop that pulls lines from a reader until its end, splits each by the
 * configured mode and collects the fields, then indexes the finished list once.
 */
#include "procParser/parser.h"

#include "procParser/modeHandler.h"
#include "procParser/parseLines.h"
#include "utils/format.h"

namespace kelvane::procParser {

Result<Data> Parse(const Config& cfg, utils::Reader& stream) {
  procReaderScanner reader(stream);
  return ParseLines(cfg, reader);
}

Result<Data> ParseLines(const Config& cfg, procReader& reader) {
  if (!KnownMode(cfg.ParserMode)) {
    return Fail(
        errors::New(utils::Sprintf("unknown parser mode %d", static_cast<int>(cfg.ParserMode))));
  }
  Data data;
  for (;;) {
    auto text = reader.ReadLineView();
    if (!text) {
      // A null error can only come from a faulty reader; it ends the lines like the end does.
      if (!text.error() || IsEndOfFile(text.error())) {
        data.Index(static_cast<size_t>(cfg.KeyField));
        return data;
      }
      return Fail(text.error());
    }
    if (cfg.SkipEmptyLines && text->empty()) continue;
    Line line = SplitLine(*text, cfg);
    // Data::Index later reads Values[KeyField] of each line that has fields, so the bound is
    // checked here: with KeyField 2, a line of two fields fails the whole parse.
    if (!line.Values.empty() &&
        (cfg.KeyField < 0 || static_cast<size_t>(cfg.KeyField) >= line.Values.size())) {
      return Fail(errors::New("index out of range"));
    }
    data.Lines.push_back(std::move(line));
  }
}

}  // namespace kelvane::procParser
