#pragma once
// The system's text for an errno value, thread-safe, in the two spellings the answers use, and
// errors that keep the errno they were made from.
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

// "<op> <path>: <OSErrorTextLower>".
Error OSErrorLower(std::string_view op, const std::string& path, int err);

// The errno an error made by OSError or OSErrorLower keeps; 0 for any other error, or none.
int ErrnoOf(const Error& err);

}  // namespace kelvane::errors
