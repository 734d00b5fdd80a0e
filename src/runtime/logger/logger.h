#pragma once
// The process-wide registry of named loggers. The instance named after the process is the one
// every part fetches with Get; "Discard-Logger", writing nowhere, is always present.
#include <string_view>

#include "exception/error.h"
#include "runtime/logger/config.h"
#include "runtime/logger/log.h"
#include "runtime/logger/logLevel.h"

namespace kelvane::logger {

inline constexpr std::string_view kDiscardLogger = "Discard-Logger";

struct CreateResult {
  Log* log;
  kelvane::Error err;
};

// Registers a new instance under c.Name (empty: the process name). When the name is taken, the
// registered instance is returned unchanged with the error
// "LoggerAlreadyInitialized for name :: <name> and File :: <file name>".
CreateResult Create(const Config& c);
// Changes the instance registered under c.Name in place (its holders see the new settings at
// once), or creates it when there is none.
CreateResult Update(const Config& c);
// The instance named after the process, created with default settings when missing.
Log& Get();
// The instance registered under name (empty: the process name). The process name is created on
// demand; any other unknown name throws exception::Fault.
Log& GetViaName(std::string_view name);

}  // namespace kelvane::logger
