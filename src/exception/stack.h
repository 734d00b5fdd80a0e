#pragma once
// Cheap capture of return addresses; names, files and lines are resolved only when printed.
#include <cstdint>
#include <string>

#include "exception/exception.h"

namespace kelvane::exception {

// Captures at most max frames of the caller's stack, skipping `skip` frames above the caller.
stack Capture(size_t skip, size_t max);

// One frame of the project's own code: two tabs, the function name, a line feed, one tab,
// "file:line", a line feed. Empty for frames of other code (standard library, C start-up).
std::string FrameText(const void* address);

// The frames of a stack in that layout, at most `limit` of them.
std::string StackText(const stack& callers, size_t limit = SIZE_MAX);

}  // namespace kelvane::exception
