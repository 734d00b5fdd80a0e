#pragma once
#include <memory>
#include <string>

#include "exception/error.h"
#include "utils/stream.h"

namespace kelvane::env {

// A file opened for reading; the error is the system's open error, "open <path>: <reason>".
Result<std::unique_ptr<utils::ReadCloser>> openFile(const std::string& path);

}  // namespace kelvane::env
