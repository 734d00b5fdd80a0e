#include "plugin/protocol/http/requestParser.h"

// Beast asserts that, once it has seen a final chunk's size line, the next call hands it at
// least five bytes; a body that arrives a byte at a time, as a pipe may deliver it, trips that
// check in debug builds although the parse itself is right (the fuzz target reads every request
// whole and in pieces, and compares).
#define BOOST_DISABLE_ASSERTS
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <stdexcept>

namespace kelvane::plugin::protocol::http {

namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {
constexpr size_t readSize = 4096;

Error parserError(const beast::error_code& ec) { return errors::New(ec.message()); }

// Whether bytes hold a line feed without the carriage return before it; previous is the byte
// read before them.
bool holdsBareLineFeed(std::string_view bytes, char previous) {
  for (size_t at = bytes.find('\n'); at != std::string_view::npos; at = bytes.find('\n', at + 1)) {
    if ((at == 0 ? previous : bytes[at - 1]) != '\r') return true;
  }
  return false;
}

// Beast names the part it stumbled over ("bad version" for a request line ending in a line feed
// alone), which sends whoever typed the request looking in the wrong place.
Error headerError(const beast::error_code& ec, bool bareLineFeed) {
  if (!bareLineFeed) return parserError(ec);
  return errors::New(ec.message() +
                     ": a line of the header ends with LF alone, HTTP lines end with CR LF");
}
}  // namespace

// The parser throws instead of failing for a field name or value over its own limit (64 KiB):
// such a request is as unreadable as any other.
Result<rawRequest> readRequest(utils::Reader& in) try {
  bhttp::request_parser<bhttp::string_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(maxHeaderBytes));
  parser.body_limit(maxBodyBytes);
  parser.eager(true);

  // Bytes read but not yet taken by the parser. The parser copies body data out at once, so
  // this holds at most one unfinished header block, chunk-size line or trailer block.
  std::string pending;
  char buf[readSize];
  beast::error_code ec;
  // Only bytes read before the header was complete can be why its reading failed.
  bool bareLineFeed = false;
  char lastRead = '\0';
  while (!parser.is_done()) {
    if (!pending.empty()) {
      size_t used = parser.put(boost::asio::buffer(pending.data(), pending.size()), ec);
      pending.erase(0, used);
      if (ec && ec != bhttp::error::need_more) {
        return Fail(parser.is_header_done() ? parserError(ec) : headerError(ec, bareLineFeed));
      }
      if (!ec && used > 0) continue;
    }
    // Beast bounds the header block itself but not chunk-size lines or trailers.
    if (pending.size() > maxHeaderBytes) return Fail(parserError(bhttp::error::header_limit));
    auto n = in.Read(buf, sizeof buf);
    if (!n) return Fail(n.error());
    if (*n == 0) {
      if (!parser.got_some()) return Fail(parserError(bhttp::error::end_of_stream));
      parser.put_eof(ec);
      if (!ec && !parser.is_done()) ec = bhttp::error::partial_message;
      if (ec) {
        return Fail(parser.is_header_done() ? parserError(ec) : headerError(ec, bareLineFeed));
      }
      break;
    }
    if (!parser.is_header_done()) {
      bareLineFeed = bareLineFeed || holdsBareLineFeed(std::string_view(buf, *n), lastRead);
      lastRead = buf[*n - 1];
    }
    pending.append(buf, *n);
  }

  rawRequest out;
  out.hasBody = parser.chunked() || parser.content_length().has_value();
  auto msg = parser.release();
  out.target.assign(msg.target().data(), msg.target().size());
  for (const auto& f : msg) {
    out.fields.emplace_back(std::string(f.name_string().data(), f.name_string().size()),
                            std::string(f.value().data(), f.value().size()));
  }
  out.body = std::move(msg.body());
  return out;
} catch (const std::length_error& e) {
  return Fail(errors::New(e.what()));
}

}  // namespace kelvane::plugin::protocol::http
