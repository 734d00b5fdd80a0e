/*
 * Splits one line into fields by the configured mode.
 */
#include "procParser/modeHandler.h"

#include "procParser/splitLines.h"

namespace kelvane::procParser {

bool KnownMode(Mode mode) {
  return mode == ModeKeyValue || mode == ModeTabular || mode == ModeSeparator;
}

Line SplitLine(std::string_view text, const Config& cfg) {
  switch (cfg.ParserMode) {
    case ModeKeyValue: {
      // Pieces are split in place; only the final fields are copied.
      pieceCollector fields;
      // For "a b: 8:0" the outer split passes on "a b", " 8" and "0", and the collector ends with
      // a, b, 8 and 0.
      forEachPiece(text, ":", [&](std::string_view piece) { forEachPiece(piece, " ", fields); });
      return Line{fields.strings()};
    }
    case ModeTabular:
      return Line{splitLines(text, " ")};
    case ModeSeparator:
      return Line{splitLines(text, cfg.Separator)};
  }
  // Reached only for an unknown mode.
  return Line{};
}

}  // namespace kelvane::procParser
