/*
 * Builds one plain log line by appending each piece straight to the caller's string. Numbers go
 * through a zero-padding helper and the source path is cut to its last two parts on the way. No
 * state is kept between calls.
 */
#include "runtime/logger/textLine.h"

#include <charconv>

namespace kelvane::logger {
namespace {

// Pads but never cuts: 7 at width 2 gives "07", while 2024 at width 2 stays "2024".
void appendPadded(std::string& out, long v, int width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  for (int n = static_cast<int>(r.ptr - buf); n < width; ++n) out += '0';
  out.append(buf, r.ptr);
}

}  // namespace

std::string_view SourceFile(std::string_view path) {
  auto last = path.rfind('/');
  if (last == std::string_view::npos || last == 0) return path;
  // The test for last == 0 above keeps last - 1 from wrapping around. "/a/b/c.cpp" finds the slash
  // before "b" and yields "b/c.cpp".
  auto before = path.rfind('/', last - 1);
  return before == std::string_view::npos ? path : path.substr(before + 1);
}

void AppendTextLine(std::string& out, const json::Time& t, std::string_view host,
                    std::string_view service, std::string_view transaction, std::string_view file,
                    int line, std::string_view level, std::string_view message) {
  const json::CivilTime c = json::Time{t.unixSeconds, t.nanos, 0}.Civil();  // always UTC
  out.reserve(out.size() + 64 + host.size() + service.size() + transaction.size() + file.size() +
              message.size());
  appendPadded(out, c.year, 4);
  out += '/';
  appendPadded(out, c.month, 2);
  out += '/';
  appendPadded(out, c.day, 2);
  out += ' ';
  appendPadded(out, c.hour, 2);
  out += ':';
  appendPadded(out, c.minute, 2);
  out += ':';
  appendPadded(out, c.second, 2);
  out += '.';
  appendPadded(out, t.nanos / 1000, 6);
  out += ' ';
  out += host;
  out += ' ';
  out += service;
  out += ' ';
  out += transaction;
  out += ' ';
  if (file.empty()) {
    out += "????";
    line = 0;
  } else {
    out += SourceFile(file);
  }
  out += ':';
  appendPadded(out, line, 1);
  out += ": ";
  out += level;
  out += ' ';
  out += message;
  // The empty test must come first, because back() on an empty view is undefined.
  if (message.empty() || message.back() != '\n') out += '\n';
}

}  // namespace kelvane::logger
