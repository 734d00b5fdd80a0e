#include "plugin/protocol/http/serverHTTP.h"

#include <cstdio>

#include "plugin/protocol/http/requestParser.h"
#include "plugin/protocol/http/requestTarget.h"

namespace kelvane::plugin::protocol::http {

namespace {
// A value stays on its one line: line breaks become blanks, surrounding white space goes.
std::string headerValueLine(std::string_view v) {
  std::string out(v);
  for (char& c : out) {
    // Each break character becomes its own blank, so "a\r\nb" gives "a", two blanks, "b". Left in
    // place, it would end the header line early and the rest would be read as another line.
    if (c == '\r' || c == '\n') c = ' ';
  }
  // Trimming comes after the replacement, so that line breaks at either end go too.
  size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}
}  // namespace

std::string canonicalHeaderKey(std::string_view name) {
  std::string out(name);
  // True while the next character starts a word. For "x-REQUEST-id" it is set at the start and
  // after each "-", which gives "X-Request-Id". Only ASCII letters change.
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return out;
}

std::string_view statusText(ResponseStatus status) {
  struct phrase {
    ResponseStatus status;
    std::string_view text;
  };
  // The texts are string literals, so the returned view stays valid after the call.
  static constexpr phrase phrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Request Entity Too Large"},
      {414, "Request URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Requested Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {418, "I'm a teapot"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  for (const auto& p : phrases) {
    if (p.status == status) return p.text;
  }
  // SendResponse then writes the code and the blank after it with no phrase.
  return {};
}

Result<std::shared_ptr<Request>> Server::ReceiveRequest() {
  auto raw = readRequest(*reqStream);
  if (!raw) return Fail(raw.error());
  auto target = parseRequestTarget(raw->target);
  if (!target) return Fail(target.error());

  auto req = std::make_shared<Request>();
  req->Path = std::move(target->uri);
  std::map<HeaderKey, std::vector<std::string>> fields;
  for (auto& [name, value] : raw->fields)
    fields[canonicalHeaderKey(name)].push_back(std::move(value));
  for (auto& [name, values] : fields) req->Headers.SetKeyValues(name, std::move(values));
  if (raw->hasBody) req->Body = std::make_shared<utils::StringReader>(std::move(raw->body));

  if (muxRouter && target->path) {
    if (auto m = muxRouter->Find(*target->path)) {
      req->Route = &routes_.at(m->entry);
      req->PathParams = std::move(m->vars);
    }
  }
  return req;
}

void Server::RegisterRoutes(std::vector<Route> routes) {
  if (!muxRouter) muxRouter.emplace();
  for (auto& r : routes) {
    muxRouter->Add(r.Path);  // its entry is the route's index
    routes_.push_back(std::move(r));
  }
}

Error Server::SendResponse(Response& r) {
  Headers headers = r.Headers;
  headers.SetKeyValue("X-Request-Id", r.TransactionID);

  char status[16];
  std::snprintf(status, sizeof status, "%03d", r.Status);
  std::string msg = "HTTP/1.1 ";
  msg += status;
  msg += ' ';
  msg += statusText(r.Status);
  msg += "\r\nConnection: close\r\n";
  for (const auto& [name, values] : headers.All()) {
    for (const auto& v : values) {
      msg += name;
      msg += ": ";
      msg += headerValueLine(v);
      msg += "\r\n";
    }
  }
  msg += "\r\n";
  if (!r.Body) return resStream->Write(msg);
  // The body goes out as it is read, behind the head, in writes of at most kPiece bytes: an
  // answer is never held a second time, and one that fits goes out in one write with its head.
  constexpr size_t kPiece = 64 * 1024;
  for (;;) {
    if (msg.size() >= kPiece) {
      if (Error err = resStream->Write(msg)) return err;
      msg.clear();
    }
    size_t had = msg.size();
    Result<size_t> n = 0;
    // Read straight into the room behind what is there, which is never filled first.
    msg.resize_and_overwrite(kPiece, [&](char* p, size_t) {
      n = r.Body->Read(p + had, kPiece - had);
      return had + (n ? *n : 0);
    });
    if (!n) return n.error();
    if (*n == 0) return msg.empty() ? nullptr : resStream->Write(msg);
  }
}

void Server::SetReqRespStream(utils::Reader& in, utils::Writer& out) {
  reqStream = &in;
  resStream = &out;
}

}  // namespace kelvane::plugin::protocol::http
