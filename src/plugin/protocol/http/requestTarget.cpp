#include "plugin/protocol/http/requestTarget.h"

namespace kelvane::plugin::protocol::http {

namespace {
bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters an escaped path writes as themselves.
bool keptInPath(char c) {
  return isAlnum(c) || std::string_view("-_.~$&+,/:;=@").find(c) != std::string_view::npos;
}

// Characters a raw path may carry as they are; anything else makes us encode the path anew.
bool allowedRaw(char c) {
  return keptInPath(c) || std::string_view("!'()*[]%").find(c) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string escapePath(std::string_view s) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (keptInPath(c)) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out;
}

// The scheme of an absolute-form target: a letter, then letters, digits, "+", "-" or ".".
size_t schemeLength(std::string_view t) {
  if (t.empty() || !((t[0] >= 'a' && t[0] <= 'z') || (t[0] >= 'A' && t[0] <= 'Z'))) return 0;
  for (size_t i = 1; i < t.size(); ++i) {
    char c = t[i];
    if (c == ':') return i;
    if (!isAlnum(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}
}  // namespace

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int hi = hexValue(s[i + 1]);
    int lo = hexValue(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi << 4 | lo);
    i += 2;
  }
  return out;
}

Result<requestTarget> parseRequestTarget(std::string_view target) {
  if (target == "*") return requestTarget{"*", "*"};
  std::string_view rest = target;
  bool absolute = false;
  if (rest.empty() || rest[0] != '/') {
    size_t n = schemeLength(rest);
    if (n == 0) return Fail(errors::New("invalid request target"));
    rest.remove_prefix(n + 1);
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      rest.remove_prefix(std::min(rest.find_first_of("/?"), rest.size()));
    }
    if (!rest.empty() && rest[0] != '/' && rest[0] != '?') {
      return Fail(errors::New("invalid request target"));
    }
    absolute = true;
  }

  size_t q = rest.find('?');
  std::string_view rawPath = rest.substr(0, q);
  requestTarget out;
  out.path = percentDecode(rawPath);
  bool rawIsFine = !out.path.has_value();  // a bad escape cannot be encoded anew: keep it
  if (!rawIsFine) {
    rawIsFine = true;
    for (char c : rawPath) rawIsFine = rawIsFine && allowedRaw(c);
  }
  out.uri = rawIsFine ? std::string(rawPath) : escapePath(*out.path);
  // The absolute form may leave the path empty; the request line still names "/".
  if (absolute && out.uri.empty()) out.uri.push_back('/');
  if (q != std::string_view::npos) {
    out.uri += '?';
    out.uri += rest.substr(q + 1);
  }
  return out;
}

}  // namespace kelvane::plugin::protocol::http
