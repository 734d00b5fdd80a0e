#pragma once
// The system's text for an errno value, thread-safe, in the two spellings the answers use.
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::errors {

// As the C library words it: "No such file or directory".
std::string OSErrorText(int err);

// Starting lower case: "no such file or directory".
std::string OSErrorTextLower(int err);

// "<op> <path>: <OSErrorText>".
Error OSError(std::string_view op, const std::string& path, int err);

}  // namespace kelvane::errors
