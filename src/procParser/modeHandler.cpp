#include "procParser/modeHandler.h"

#include "procParser/splitLines.h"

namespace kelvane::procParser {

modeHandler::~modeHandler() = default;
modeHandlerFactory::~modeHandlerFactory() = default;

Line ModeKeyValueHandler::HandleLine(std::string_view text, const Config&) const {
  // Pieces are split in place; only the final fields are copied.
  pieceCollector fields;
  forEachPiece(text, ":", [&](std::string_view piece) { forEachPiece(piece, " ", fields); });
  return Line{fields.strings()};
}

Line ModeTabularHandler::HandleLine(std::string_view text, const Config&) const {
  return Line{splitLines(text, " ")};
}

Line ModeSeparatorHandler::HandleLine(std::string_view text, const Config& cfg) const {
  return Line{splitLines(text, cfg.Separator)};
}

std::shared_ptr<const modeHandler> modeHandlerFactoryImpl::GetModeHandler(Mode mode) const {
  // The handlers are stateless: one instance each serves every parse.
  switch (mode) {
    case ModeKeyValue: {
      static const auto h = std::make_shared<const ModeKeyValueHandler>();
      return h;
    }
    case ModeTabular: {
      static const auto h = std::make_shared<const ModeTabularHandler>();
      return h;
    }
    case ModeSeparator: {
      static const auto h = std::make_shared<const ModeSeparatorHandler>();
      return h;
    }
  }
  return nullptr;
}

}  // namespace kelvane::procParser
