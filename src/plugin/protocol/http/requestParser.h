#pragma once
// Reads one HTTP/1.x request message from a byte stream. The parser itself stays inside
// requestParser.cpp so that only that file pays its compile cost.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "exception/error.h"
#include "utils/stream.h"

namespace kelvane::plugin::protocol::http {

// Limits that keep any input from exhausting memory: the request line and header block, and
// every chunk-size line or trailer block, may hold at most maxHeaderBytes; the body at most
// maxBodyBytes.
inline constexpr size_t maxHeaderBytes = size_t{1} << 20;
inline constexpr size_t maxBodyBytes = size_t{64} << 20;

struct rawRequest {
  std::string target;                                       // as written on the request line
  std::vector<std::pair<std::string, std::string>> fields;  // in order, names as written
  std::string body;                                         // after transfer decoding
  // Whether the message frames a body (Content-Length, even 0, or chunked); without framing a
  // request has no body at all, which is not the same as an empty one.
  bool hasBody = false;
};

// Reads exactly as far as the message needs (plus what one read returns beyond it), so a writer
// that keeps the stream open after its request does not hold the answer back.
Result<rawRequest> readRequest(utils::Reader& in);

}  // namespace kelvane::plugin::protocol::http
