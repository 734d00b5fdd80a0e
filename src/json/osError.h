#pragma once
// System errors of file operations as error values, with the operation and the path.
#include <cstring>
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::json::detail {

inline Error osError(std::string_view op, const std::string& path, int code) {
  char buf[256];
  // The GNU strerror_r: thread-safe, returns the text (not always in buf).
  const char* text = strerror_r(code, buf, sizeof buf);
  return errors::New(std::string(op) + " " + path + ": " + text);
}

}  // namespace kelvane::json::detail
