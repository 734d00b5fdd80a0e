#pragma once
// The request target of a request line, read as a URL.
#include <optional>
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::plugin::protocol::http {

struct requestTarget {
  // Path plus "?" and the query when the target has one; the path percent-encoded again
  // where the target held characters a path may not carry raw.
  std::string uri;
  // The percent-decoded path that routes match; absent when the path holds a bad escape.
  std::optional<std::string> path;
};

// Accepts the origin form ("/a?b"), the absolute form ("http://host/a?b") and "*".
Result<requestTarget> parseRequestTarget(std::string_view target);

// Decodes %XX escapes ("+" stays itself); absent on a "%" without two hexadecimal digits.
std::optional<std::string> percentDecode(std::string_view s);

}  // namespace kelvane::plugin::protocol::http
