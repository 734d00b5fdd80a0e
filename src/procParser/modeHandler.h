#pragma once
// Splitting rules, one handler per parser mode.
#include <memory>
#include <string_view>

#include "procParser/parser.h"

namespace kelvane::procParser {

class modeHandler {
 public:
  virtual ~modeHandler();
  virtual Line HandleLine(std::string_view text, const Config& cfg) const = 0;
};

// Every ":" splits, also one inside a value: "8:0" becomes two fields.
class ModeKeyValueHandler final : public modeHandler {
 public:
  Line HandleLine(std::string_view text, const Config& cfg) const override;
};

// Runs of spaces separate fields; a tab does not.
class ModeTabularHandler final : public modeHandler {
 public:
  Line HandleLine(std::string_view text, const Config& cfg) const override;
};

// Splits at Config::Separator; an empty separator keeps the trimmed line as one field.
class ModeSeparatorHandler final : public modeHandler {
 public:
  Line HandleLine(std::string_view text, const Config& cfg) const override;
};

class modeHandlerFactory {
 public:
  virtual ~modeHandlerFactory();
  // The handler of the mode, or null for a mode without one.
  virtual std::shared_ptr<const modeHandler> GetModeHandler(Mode mode) const = 0;
};

class modeHandlerFactoryImpl final : public modeHandlerFactory {
 public:
  std::shared_ptr<const modeHandler> GetModeHandler(Mode mode) const override;
};

}  // namespace kelvane::procParser
