// The request reader: one HTTP/1.x request from standard input, then the target, the header
// fields and the route it matches. Input: one byte of settings, the piece sizes up to the first
// section break, a path template from the configuration up to the second, then the request.
#include "fuzzKit.h"
#include "plugin/protocol/http/requestParser.h"
#include "plugin/protocol/http/requestTarget.h"
#include "plugin/protocol/http/serverHTTP.h"

namespace kelvane::fuzz {
namespace {

using plugin::protocol::http::rawRequest;
using plugin::protocol::http::readRequest;

bool sameRequest(const rawRequest& a, const rawRequest& b) {
  return a.target == b.target && a.fields == b.fields && a.body == b.body && a.hasBody == b.hasBody;
}

std::string framingFree(const rawRequest& r,
                        std::vector<std::pair<std::string, std::string>>& kept) {
  std::string text = "POST " + r.target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : r.fields) {
    if (json::detail::equalFold(name, "Content-Length") ||
        json::detail::equalFold(name, "Transfer-Encoding"))
      continue;
    kept.emplace_back(name, value);
    text += name + ": " + value + "\r\n";
  }
  return text + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
}

// A request read once is written again with a Content-Length frame and must read the same.
void checkRewrite(const rawRequest& r) {
  std::vector<std::pair<std::string, std::string>> kept;
  utils::StringReader in(framingFree(r, kept));
  auto again = readRequest(in);
  FUZZ_CHECK(again, "a request written again does not read", again.error()->Error());
  kept.emplace_back("Content-Length", std::to_string(r.body.size()));
  FUZZ_CHECK(
      again->target == r.target && again->fields == kept && again->body == r.body && again->hasBody,
      "a request written again reads differently", r.target);
}

// framed: whether the request read alone frames a body.
void checkServer(const std::string& request, const std::string& configured, bool framed) {
  utils::StringReader in(request);
  utils::StringWriter out;
  plugin::protocol::http::Server server(in, out);
  std::vector<plugin::protocol::Route> routes;
  for (std::string path : {std::string("/performance/processor/{index}"),
                           std::string("/performance/{name:[a-z]+}"), configured}) {
    routes.push_back(plugin::protocol::Route{path, {}});
  }
  server.RegisterRoutes(std::move(routes));
  auto req = server.ReceiveRequest();
  if (!req) return;
  FUZZ_CHECK((*req)->Route == nullptr || (*req)->PathParams,
             "a matched route has no path variables");
  FUZZ_CHECK(((*req)->Body != nullptr) == framed,
             "a request has a body stream exactly when it frames a body");
}

}  // namespace
}  // namespace kelvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane::fuzz;
  std::string_view text = Text(data, size);
  auto parts = Sections(text);
  if (parts.size() < 3) return -1;
  std::string request(text.substr(parts[0].size() + parts[1].size() + 2));

  kelvane::utils::StringReader whole(request);
  auto once = readRequest(whole);
  PieceReader pieces(request, parts[0]);
  auto inPieces = readRequest(pieces);
  FUZZ_CHECK(once.has_value() == inPieces.has_value() && (!once || sameRequest(*once, *inPieces)),
             "the request reads differently when it arrives in pieces");
  if (once) {
    FUZZ_CHECK(once->body.size() <= kelvane::plugin::protocol::http::maxBodyBytes,
               "a body over the limit was read");
    checkRewrite(*once);
  }
  checkServer(request, parts[1], once && once->hasBody);
  return 0;
}
