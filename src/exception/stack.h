#pragma once
// Cheap capture of return addresses; names, files and lines are resolved only when printed.
#include <string>

#include "exception/exception.h"

namespace kelvane::exception {

// Captures at most max frames of the caller's stack, skipping `skip` frames above the caller.
stack Capture(size_t skip, size_t max);

// One frame: two tabs, the function name, a line feed, one tab, "file:line", a line feed.
std::string FrameText(const void* address);

}  // namespace kelvane::exception
