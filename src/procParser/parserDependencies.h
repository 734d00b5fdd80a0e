/*
 * Holds the factories for mode handlers and line readers and forwards each request to the matching
 * one.
 */
#pragma once
// The two collaborators of the parser, each replaceable alone.
#include <memory>

#include "procParser/modeHandler.h"
#include "procParser/procReader.h"

namespace kelvane::procParser {

// Both factories must be set before the getters run, since these call straight through them.
struct ParserDependencies {
  std::shared_ptr<const modeHandlerFactory> ModeHandlers;
  std::shared_ptr<const procReaderFactory> Readers;

  std::shared_ptr<const modeHandler> GetModeHandler(Mode mode) const {
    return ModeHandlers->GetModeHandler(mode);
  }
  std::unique_ptr<procReader> GetReader(const Config& cfg, utils::Reader& stream) const {
    return Readers->GetReader(cfg, stream);
  }
};

}  // namespace kelvane::procParser
