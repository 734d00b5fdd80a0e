#pragma once
// The command line: the Version command, help and version flags, and the plug-in action.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::app {

// The plug-in action: receives the arguments left after the parser took its flags, and the path
// of --request when the request is to be made rather than read.
using Execute = std::function<Error(const std::vector<std::string>& rest,
                                    const std::optional<std::string>& requestPath)>;

// Builds the command line and runs it on the process's full argument list.
Error RunCommandLine(const Execute& execute);

}  // namespace kelvane::app
