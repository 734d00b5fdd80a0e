// For hosts other than the plug-in, which does not select it: the JSON form of a log line
// (jsonLine.h).
#include "runtime/logger/hosts/jsonLine.h"

#include <charconv>
#include <optional>

#include "runtime/logger/textLine.h"

namespace kelvane::logger {
namespace {

using json::detail::appendString;
using json::detail::encoder;

// Builds one JSON log line by appending to a single encoder buffer. JSONLine writes the outer keys
// by hand and passes each record to appendRecord, which walks its field list and hands the members
// to appendValue. For a directly nested record appendValue calls back into appendRecord, so the
// line keys apply there too; other values go to the project's JSON encoder.
template <class M>
inline constexpr bool isOptionalRecord = false;
template <LogRecord T>
inline constexpr bool isOptionalRecord<std::optional<T>> = true;

template <class M>
void appendValue(encoder& e, const M& v);

template <LogRecord T>
void appendRecord(encoder& e, const T& v) {
  e.out += '{';
  // Shared by both passes below and by inlined map entries, so commas fall right even when leading
  // fields are left out.
  bool first = true;
  auto key = [&](std::string_view k) {
    if (!first) e.out += ',';
    first = false;
    appendString(e.out, k);
    e.out += ':';
  };
  auto field = [&](const auto& f) {
    const auto& member = v.*(f.ptr);
    using M = std::remove_cvref_t<decltype(member)>;
    if ((f.flags & json::OmitEmpty) && json::detail::isEmpty(member)) return;
    if constexpr (json::isStringMap<M>::value) {
      if (f.lineFlags & Inline) {
        for (const auto& [k, value] : member) {
          key(k);
          appendValue(e, value);
        }
        return;
      }
    }
    key(f.lineKey);
    appendValue(e, member);
  };
  // Two passes keep the listed order but move Last fields to the end: Resource lists RequestID
  // fourth, yet it is written after EndpointID.
  json::forEachField<T>([&](const auto& f) {
    if (!(f.lineFlags & Last)) field(f);
  });
  json::forEachField<T>([&](const auto& f) {
    if (f.lineFlags & Last) field(f);
  });
  e.out += '}';
}

template <class M>
void appendValue(encoder& e, const M& v) {
  if constexpr (LogRecord<M>) {
    appendRecord(e, v);
  } else if constexpr (isOptionalRecord<M>) {
    if (v) {
      appendRecord(e, *v);
    } else {
      e.out += "null";
    }
  } else {
    // A failed encoding may leave partial text behind, so the buffer is cut back to this mark
    // before the error text is written as a string.
    const size_t mark = e.out.size();
    if (kelvane::Error err = json::detail::encodeValue(e, v)) {
      e.out.resize(mark);
      appendString(e.out, err->Error());
    }
  }
}

std::string caller(std::string_view file, int line) {
  if (file.empty()) return "????:0";
  std::string out(SourceFile(file));
  // The longest int, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, line);
  out += ':';
  out.append(buf, r.ptr);
  return out;
}

}  // namespace

std::string JSONLine(std::string_view file, int line, const Event& event, const Host& host,
                     const Service& service, const Resource& resource) {
  encoder e(false);
  e.out += "{\"Caller\":";
  appendString(e.out, caller(file, line));
  e.out += ",\"Event\":";
  appendRecord(e, event);
  e.out += ",\"Host\":";
  appendRecord(e, host);
  e.out += ",\"Service\":";
  appendRecord(e, service);
  e.out += ",\"Resource\":";
  appendRecord(e, resource);
  e.out += "}\n";
  return std::move(e.out);
}

}  // namespace kelvane::logger
