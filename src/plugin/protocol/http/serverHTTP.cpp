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
    if (c == '\r' || c == '\n') c = ' ';
  }
  size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  size_t last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}
}  // namespace

std::string canonicalHeaderKey(std::string_view name) {
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    upper = c == '-';
  }
  return out;
}

std::string_view statusText(ResponseStatus status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Requested Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return "";
  }
}

Result<std::shared_ptr<Request>> serverHTTP::ReceiveRequest() {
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
  req->Body = std::make_shared<model::StringReader>(std::move(raw->body));

  if (muxRouter && target->path) {
    if (auto m = muxRouter->Find(*target->path)) {
      req->Route = routeMap.at(m->entry).get();
      req->PathParams = std::move(m->vars);
    }
  }
  return req;
}

void serverHTTP::RegisterRoutes(std::vector<std::shared_ptr<Route>> routes) {
  if (!muxRouter) muxRouter.emplace();
  for (auto& r : routes) {
    size_t entry = muxRouter->Add(r->Path);
    routeMap[entry] = std::move(r);
  }
}

Error serverHTTP::SendResponse(Response& r) {
  Headers headers = r.Headers;
  headers.SetKeyValue("X-Request-Id", r.TransactionID);
  std::string body;
  if (r.Body) {
    auto all = model::ReadAll(*r.Body);
    if (!all) return all.error();
    body = std::move(*all);
  }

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
  msg += body;
  return resStream->Write(msg);
}

void serverHTTP::SetReqRespStream(model::Reader& in, model::Writer& out) {
  reqStream = &in;
  resStream = &out;
}

}  // namespace kelvane::plugin::protocol::http
