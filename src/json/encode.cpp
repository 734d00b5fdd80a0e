#include "json/encode.h"

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "json/utf8.h"

namespace kelvane::json::detail {
namespace {

// ASCII bytes written as they are; everything else below 0x80 is escaped.
constexpr std::array<bool, 128> kPlain = [] {
  std::array<bool, 128> t{};
  for (int c = 0x20; c < 0x80; ++c) t[c] = true;
  for (char c : {'"', '\\', '<', '>', '&'}) t[static_cast<unsigned char>(c)] = false;
  return t;
}();

void appendEscape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      const char u[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      out.append(u, sizeof u);
    }
  }
}

// U+2028 and U+2029 end lines in script text, so they never travel raw.
bool isLineSeparator(std::string_view s, size_t i) {
  return i + 2 < s.size() && s[i] == '\xE2' && s[i + 1] == '\x80' &&
         (s[i + 2] == '\xA8' || s[i + 2] == '\xA9');
}

Error unsupported(double v) {
  return errors::New(std::string("unsupported value: ") + (std::isnan(v) ? "NaN"
                                                           : v > 0       ? "+Inf"
                                                                         : "-Inf"));
}

// Shortest digits at the value's own precision: plain decimal from 1e-6 up to 1e21, exponent
// form beyond, with the exponent's leading zero dropped ("1e-07" reads "1e-7"). The plain form
// is laid out from the shortest digits, padding with zeros: the library's fixed form would
// spell out the binary value's exact digits instead (1e20f as 100000002004087734272).
template <class F>
Error appendShortest(std::string& out, F v) {
  if (!std::isfinite(v)) return unsupported(static_cast<double>(v));
  if (v == 0) {
    out += '0';  // negative zero too
    return nullptr;
  }
  char buf[48];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(r.ptr - buf));
  F a = std::fabs(v);
  if (a < F(1e-6) || a >= F(1e21)) {
    size_t n = sci.size();
    if (sci[n - 4] == 'e' && sci[n - 3] == '-' && sci[n - 2] == '0') {
      out.append(sci.substr(0, n - 2));
      out += sci[n - 1];
    } else {
      out.append(sci);
    }
    return nullptr;
  }
  if (v < 0) {
    out += '-';
    sci.remove_prefix(1);
  }
  // sci is "d[.ddd]e±xx": the digits and the power of ten of the first one.
  size_t e = sci.find('e');
  int exp = 0;
  std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exp);
  std::string_view frac = e > 1 ? sci.substr(2, e - 2) : std::string_view();
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += sci[0];
    out.append(frac);
  } else {
    out += sci[0];
    auto whole = static_cast<size_t>(exp);
    if (frac.size() <= whole) {
      out.append(frac);
      out.append(whole - frac.size(), '0');
    } else {
      out.append(frac.substr(0, whole));
      out += '.';
      out.append(frac.substr(whole));
    }
  }
  return nullptr;
}

// Instants whose year lies in 0..9999 when shown in their own offset.
constexpr int64_t kYear0 = -62167219200;
constexpr int64_t kYear10000 = 253402300800;

}  // namespace

Error encoder::tooDeep() { return errors::New("exceeded max depth"); }

Error encoder::tooLarge() const {
  return errors::New("the text would be larger than " + std::to_string(maxBytes) + " bytes");
}

void encoder::cutBlock() {
  blocks.push_back(std::move(out));
  out = std::string();
  // Room for the block and the element that ends it.
  out.reserve(blockSize + blockSize / 8);
}
Error encoder::cycle() { return errors::New("encountered a cycle"); }

void appendString(std::string& out, std::string_view s) {
  out += '"';
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      if (kPlain[c]) {
        ++i;
        continue;
      }
      out.append(s, start, i - start);
      appendEscape(out, c);
      start = ++i;
      continue;
    }
    if (isLineSeparator(s, i)) {
      out.append(s, start, i - start);
      out += s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      start = i += 3;
      continue;
    }
    size_t len = utf8Length(s, i);
    if (len == 0) {
      out.append(s, start, i - start);
      out += kReplacement;
      start = ++i;
      continue;
    }
    i += len;
  }
  out.append(s, start, s.size() - start);
  out += '"';
}

Error appendFloat(std::string& out, double v) { return appendShortest(out, v); }
Error appendFloat(std::string& out, float v) { return appendShortest(out, v); }

Error appendTime(std::string& out, const Time& t) {
  int64_t local = t.unixSeconds + t.offsetSeconds;
  if (local < kYear0 || local >= kYear10000) {
    return errors::New("time year outside of range [0,9999]");
  }
  out += '"';
  out += t.RFC3339();
  out += '"';
  return nullptr;
}

bool isNullGeneric(const nlohmann::json& v) { return v.is_null(); }

// Iterative, so that a document as deep as the reader allows cannot exhaust the stack.
Error encodeGeneric(encoder& e, const nlohmann::json& root) {
  using json = nlohmann::json;
  struct frame {
    const json* container;
    json::const_iterator next;
    bool first;
  };
  std::vector<frame> open;
  auto start = [&](const json& v) -> Error {
    switch (v.type()) {
      case json::value_t::null:
        e.out += "null";
        return nullptr;
      case json::value_t::boolean:
        e.out += v.get<bool>() ? "true" : "false";
        return nullptr;
      case json::value_t::number_integer:
      case json::value_t::number_unsigned: {
        char buf[24];
        auto r = v.type() == json::value_t::number_integer
                     ? std::to_chars(buf, buf + sizeof buf, v.get<int64_t>())
                     : std::to_chars(buf, buf + sizeof buf, v.get<uint64_t>());
        e.out.append(buf, r.ptr);
        return nullptr;
      }
      case json::value_t::number_float:
        return appendFloat(e.out, v.get<double>());
      case json::value_t::string:
        appendString(e.out, v.get_ref<const std::string&>());
        return nullptr;
      case json::value_t::object:
      case json::value_t::array:
        if (v.empty()) {
          e.out += v.is_object() ? "{}" : "[]";
          return nullptr;
        }
        e.out += v.is_object() ? '{' : '[';
        ++e.depth;
        open.push_back(frame{&v, v.cbegin(), true});
        return nullptr;
      default:
        return errors::New("unsupported value: binary data");
    }
  };
  if (Error err = start(root)) return err;
  while (!open.empty()) {
    if (e.out.size() > e.maxBytes) return e.tooLarge();
    frame& f = open.back();
    if (f.next == f.container->cend()) {
      --e.depth;
      e.newline();
      e.out += f.container->is_object() ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (!f.first) e.out += ',';
    f.first = false;
    e.newline();
    if (f.container->is_object()) {
      appendString(e.out, f.next.key());
      e.colon();
    }
    const json& child = *f.next;
    ++f.next;  // before start() may grow the stack and move f
    if (Error err = start(child)) return err;
  }
  return nullptr;
}

// Embeds a type's own JSON text in the layout of the rest: its white space is dropped and
// laid out again at the current depth, and its strings get the same HTML-safe escapes.
Error encodeRaw(encoder& e, std::string_view raw) {
  if (!nlohmann::json::accept(raw)) {
    return errors::New("MarshalJSON gave invalid JSON: " + std::string(raw));
  }
  bool inString = false;
  bool pendingIndent = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (inString) {
      if (c == '\\') {
        e.out += c;
        e.out += raw[++i];
      } else if (c == '<' || c == '>' || c == '&') {
        appendEscape(e.out, static_cast<unsigned char>(c));
      } else if (isLineSeparator(raw, i)) {
        e.out += raw[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
        i += 2;
      } else {
        inString = c != '"';
        e.out += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (pendingIndent && c != '}' && c != ']') {
      pendingIndent = false;
      ++e.depth;
      e.newline();
    }
    switch (c) {
      case '"':
        inString = true;
        e.out += c;
        break;
      case '{':
      case '[':
        // The line break waits for the first member so that empty ones stay "{}" and "[]".
        pendingIndent = true;
        e.out += c;
        break;
      case ',':
        e.out += c;
        e.newline();
        break;
      case ':':
        e.colon();
        break;
      case '}':
      case ']':
        if (pendingIndent) {
          pendingIndent = false;
        } else {
          --e.depth;
          e.newline();
        }
        e.out += c;
        break;
      default:
        e.out += c;
    }
  }
  return nullptr;
}

}  // namespace kelvane::json::detail
