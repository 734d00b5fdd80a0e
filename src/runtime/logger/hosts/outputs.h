#pragma once
// For hosts other than the plug-in: the outputs a logger builds from settings that name them, a
// rotating log file (Destination FILE) and JSON lines (format "JSON"). The plug-in's settings
// name standard error and text lines, so it selects neither.
#include <memory>

#include "runtime/logger/config.h"
#include "runtime/logger/writer.h"

namespace kelvane::logger {

struct jsonLines;

// The rotating file of c, its unset limits first given their defaults (20 MB, 5 backups, 30 days).
std::shared_ptr<WriteCloser> OpenLogFile(Config& c);
// The JSON lines of an instance with settings c whose text output is `out`.
std::shared_ptr<const jsonLines> NewJSONLines(const Config& c, std::shared_ptr<WriteCloser> out);

}  // namespace kelvane::logger
