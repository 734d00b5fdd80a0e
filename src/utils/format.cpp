#include "utils/format.h"

#include <cmath>
#include <cstdio>

namespace kelvane::utils {

void formatText(std::string& out, std::string_view s, Verb verb) {
  if (verb != Verb::sharpV) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void formatFloat(std::string& out, double f, Verb) {
  if (std::isnan(f)) {
    out += "NaN";
    return;
  }
  if (std::isinf(f)) {
    out += f > 0 ? "+Inf" : "-Inf";
    return;
  }
  // Shortest digits that read back; exponent form below 1e-4 and from 1e21 on.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string_view sci(buf, r.ptr - buf);
  auto epos = sci.find('e');
  int exp = std::stoi(std::string(sci.substr(epos + 1)));
  if (exp < -4 || exp >= 21) {
    out.append(sci.substr(0, epos));
    out += 'e';
    out += exp < 0 ? '-' : '+';
    int a = std::abs(exp);
    if (a < 10) out += '0';
    out += std::to_string(a);
    return;
  }
  r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
  out.append(buf, r.ptr);
}

void formatError(std::string& out, const Error& e, Verb verb) {
  if (!e) {
    out += "<nil>";
    return;
  }
  switch (verb) {
    case Verb::s:
      out += e->Format('s', false);
      break;
    case Verb::plusV:
      out += e->Format('v', true);
      break;
    case Verb::v:
    case Verb::sharpV:
      out += e->Format('v', false);
      break;
    case Verb::d:
      out += e->Error();
      break;
  }
}

void formatTime(std::string& out, const json::Time& t, Verb verb) {
  formatText(out, t.RFC3339(), verb);
}

std::string vformat(std::string_view format, std::span<const Arg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    bool plus = false, sharp = false;
    while (i < format.size() && (format[i] == '+' || format[i] == '#')) {
      (format[i] == '+' ? plus : sharp) = true;
      ++i;
    }
    if (i >= format.size()) {
      out += "%!(NOVERB)";
      break;
    }
    char verbChar = format[i];
    if (verbChar == '%') {
      out += '%';
      continue;
    }
    Verb verb;
    switch (verbChar) {
      case 's':
        verb = Verb::s;
        break;
      case 'd':
        verb = Verb::d;
        break;
      case 'v':
        verb = plus ? Verb::plusV : sharp ? Verb::sharpV : Verb::v;
        break;
      default:
        out += "%!";
        out += verbChar;
        if (next < args.size()) {
          out += '(';
          args[next].format(out, args[next].value, Verb::v);
          out += ')';
          ++next;
        }
        continue;
    }
    if (next >= args.size()) {
      out += "%!";
      out += verbChar;
      out += "(MISSING)";
      continue;
    }
    args[next].format(out, args[next].value, verb);
    ++next;
  }
  if (next < args.size()) {
    out += "%!(EXTRA ";
    for (size_t k = next; k < args.size(); ++k) {
      if (k > next) out += ", ";
      args[k].format(out, args[k].value, Verb::v);
    }
    out += ')';
  }
  return out;
}

}  // namespace kelvane::utils
