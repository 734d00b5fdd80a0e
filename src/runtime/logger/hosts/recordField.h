#pragma once
// For hosts other than the plug-in, which does not select it: the fields of the log
// records of JSON lines. A log record has two key sets: the keys of the JSON line and the
// tags of its standard JSON form. Each field carries both, so a record lists its fields once;
// the project's JSON writer sees the tags, the JSON line writer (jsonLine.h) the line keys.
//
//   struct Host {
//     std::string Name;
//     KELVANE_FIELDS(Host, KELVANE_LOG_FIELD(Name, "HostName", "HostName"))
//   };
#include <string_view>
#include <type_traits>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::logger {

// How a field is written in the JSON line, beyond its key.
enum LineFlags : unsigned {
  Inline = 1,  // a map whose entries are written as keys of the enclosing object
  Last = 2,    // written after every other field, whatever its place in the record
};

// json::Field's key is the standard JSON tag; lineKey is the key in the JSON line.
template <class C, class M>
struct recordField : json::Field<C, M> {
  std::string_view lineKey;
  unsigned lineFlags;
};

// Both forms leave out an empty field, except a time and a nested record, which are always
// written (the JSON writer never counts a record as empty).
template <class C, class M>
constexpr recordField<C, M> logField(std::string_view name, std::string_view lineKey,
                                     std::string_view tag, M C::*ptr, unsigned lineFlags = 0) {
  const unsigned flags = std::is_same_v<M, json::Time> ? json::None : json::OmitEmpty;
  return recordField<C, M>{json::field(name, tag, ptr, flags), lineKey, lineFlags};
}

// A record whose fields carry a JSON-line key.
template <class T>
concept LogRecord = json::Record<T> && requires {
  std::get<0>(T::fields()).lineKey;
};

}  // namespace kelvane::logger

#define KELVANE_LOG_FIELD(Name, lineKey, tag, ...) \
  ::kelvane::logger::logField(#Name, lineKey, tag, &Self::Name __VA_OPT__(, ) __VA_ARGS__)
