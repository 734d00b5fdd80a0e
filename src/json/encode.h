#pragma once
// Writing values as JSON text. The indented form is what every data answer and the
// configuration file carry, so its bytes are fixed: three blanks per level, "key": value,
// HTML-safe string escapes, shortest float forms at the value's own precision, one final
// line feed. The compact form has no white space at all.
#include <charconv>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "exception/error.h"
#include "json/fields.h"
#include "json/time.h"

namespace kelvane::json {

// A type with its own JSON form: MarshalJSON gives the raw JSON text that stands for it.
template <class T>
concept JSONMarshaler = requires(const T& v) {
  { v.MarshalJSON() } -> std::same_as<Result<std::string>>;
};

namespace detail {

// Deepest nesting read or written; deeper input is refused before it can exhaust the stack,
// and a written value this deep is a cycle.
inline constexpr int kMaxDepth = 10000;

using json::isOptional;
using json::isSharedPtr;
using json::isStringMap;
using json::isVector;
template <class T>
inline constexpr bool alwaysFalse = false;

template <class T>
inline constexpr bool isCharType =
    std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
    std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> ||
    std::is_same_v<T, char32_t>;

// Room an answer's text starts with; most answers fit, the rest grow from there.
inline constexpr size_t kInitialCapacity = 4096;

class encoder {
 public:
  explicit encoder(bool indent, size_t maxBytes = SIZE_MAX) : indent(indent), maxBytes(maxBytes) {}
  std::string out;
  const bool indent;
  // Indentation grows with the square of the nesting: a small deep document can stand for a
  // text of hundreds of megabytes, so writing stops once the text passes the bound.
  const size_t maxBytes;
  int depth = 0;

  void newline() {
    if (!indent) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 3, ' ');
  }
  void colon() { out.append(indent ? ": " : ":"); }

  // With a block size, the text is cut into blocks of about that size at the ends of list
  // elements, so that a large answer never grows by copying itself into a buffer twice its
  // size: blocks holds the text before out, in order.
  size_t blockSize = 0;
  std::vector<std::string> blocks;
  void endOfElement() {
    if (blockSize != 0 && out.size() >= blockSize) cutBlock();
  }
  void cutBlock();

  // Shared pointers being written, watched only from a nesting where a cycle gets likely: a
  // value that holds itself would otherwise be written until the depth limit.
  static constexpr int kCycleCheckAfter = 1000;
  int pointerLevel = 0;
  std::unordered_set<const void*> activePointers;
  // Enters one more level of nesting; fails past the limit, which only a cycle reaches.
  Error enter() { return ++depth > kMaxDepth ? tooDeep() : nullptr; }
  Error tooLarge() const;
  static Error tooDeep();
  static Error cycle();
};

void appendString(std::string& out, std::string_view s);
Error appendFloat(std::string& out, double v);
Error appendFloat(std::string& out, float v);
Error appendTime(std::string& out, const Time& t);
Error encodeGeneric(encoder& e, const nlohmann::json& v);
Error encodeRaw(encoder& e, std::string_view raw);
bool isNullGeneric(const nlohmann::json& v);

// Whether a field marked to be left out when empty is left out.
template <class T>
bool isEmpty(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (JSONMarshaler<D> || Record<D>) {
    return false;
  } else if constexpr (std::is_same_v<D, Time>) {
    return v.IsZero();  // an optional time that was never set is left out like a zero number
  } else if constexpr (std::is_same_v<D, nlohmann::json>) {
    return isNullGeneric(v);
  } else if constexpr (std::is_arithmetic_v<D>) {
    return v == 0;
  } else if constexpr (std::is_same_v<D, std::string> || isVector<D>::value ||
                       isStringMap<D>::value) {
    return v.empty();
  } else if constexpr (isOptional<D>::value) {
    using E = typename D::value_type;
    if constexpr (isVector<E>::value || isStringMap<E>::value) {
      return !v || v->empty();
    } else {
      return !v;
    }
  } else if constexpr (isSharedPtr<D>::value) {
    return !v;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return std::string_view(v).empty();
  } else {
    return false;
  }
}

template <class T>
Error encodeValue(encoder& e, const T& v);

template <class T>
Error encodeRecord(encoder& e, const T& v) {
  if (Error err = e.enter()) return err;
  e.out += '{';
  Error err;
  bool any = false;
  forEachField<T>([&](const auto& f) {
    if (err) return;
    const auto& member = v.*(f.ptr);
    if ((f.flags & OmitEmpty) && isEmpty(member)) return;
    if (any) e.out += ',';
    any = true;
    e.newline();
    appendString(e.out, f.key);
    e.colon();
    err = encodeValue(e, member);
  });
  if (err) return err;
  --e.depth;
  if (any) e.newline();
  e.out += '}';
  return nullptr;
}

template <class T>
Error encodeList(encoder& e, const T& v) {
  if (v.empty()) {
    e.out += "[]";
    return nullptr;
  }
  if (Error err = e.enter()) return err;
  e.out += '[';
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) e.out += ',';
    e.newline();
    // Through value_type so that vector<bool>'s proxies write as booleans.
    if (Error err = encodeValue<typename T::value_type>(e, v[i])) return err;
    e.endOfElement();
  }
  --e.depth;
  e.newline();
  e.out += ']';
  return nullptr;
}

template <class T>
Error encodeMap(encoder& e, const T& v) {
  if (v.empty()) {
    e.out += "{}";
    return nullptr;
  }
  if (Error err = e.enter()) return err;
  e.out += '{';
  bool first = true;
  // std::map<std::string, ...> iterates in byte order of its keys already.
  for (const auto& [key, value] : v) {
    if (!first) e.out += ',';
    first = false;
    e.newline();
    appendString(e.out, key);
    e.colon();
    if (Error err = encodeValue(e, value)) return err;
  }
  --e.depth;
  e.newline();
  e.out += '}';
  return nullptr;
}

template <class T>
Error encodeValue(encoder& e, const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (JSONMarshaler<D>) {
    auto raw = v.MarshalJSON();
    if (!raw) return raw.error();
    return encodeRaw(e, *raw);
  } else if constexpr (std::is_same_v<D, nlohmann::json>) {
    return encodeGeneric(e, v);
  } else if constexpr (std::is_same_v<D, bool>) {
    e.out += v ? "true" : "false";
  } else if constexpr (std::is_integral_v<D>) {
    static_assert(!isCharType<D>, "a character is not a JSON number: use a string or an int");
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    e.out.append(buf, r.ptr);
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return appendFloat(e.out, v);
  } else if constexpr (std::is_same_v<D, Time>) {
    return appendTime(e.out, v);
  } else if constexpr (Record<D>) {
    return encodeRecord(e, v);
  } else if constexpr (isVector<D>::value) {
    return encodeList(e, v);
  } else if constexpr (isStringMap<D>::value) {
    return encodeMap(e, v);
  } else if constexpr (isOptional<D>::value) {
    if (!v) {
      e.out += "null";
      return nullptr;
    }
    return encodeValue(e, *v);
  } else if constexpr (isSharedPtr<D>::value) {
    if (!v) {
      e.out += "null";
      return nullptr;
    }
    bool watched = ++e.pointerLevel > encoder::kCycleCheckAfter;
    if (watched && !e.activePointers.insert(v.get()).second) return encoder::cycle();
    Error err = encodeValue(e, *v);
    if (watched) e.activePointers.erase(v.get());
    --e.pointerLevel;
    return err;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    appendString(e.out, std::string_view(v));
  } else {
    static_assert(alwaysFalse<D>, "type cannot be written as JSON");
  }
  return nullptr;
}

}  // namespace detail

// The indented form, ending with exactly one line feed.
template <class T>
Result<std::string> Marshal(const T& v) {
  detail::encoder e(true);
  e.out.reserve(detail::kInitialCapacity);
  if (Error err = detail::encodeValue(e, v)) return Fail(err);
  e.out += '\n';
  return std::move(e.out);
}

// The compact form: no white space at all, no final line feed.
template <class T>
Result<std::string> MarshalCompact(const T& v) {
  detail::encoder e(false);
  if (Error err = detail::encodeValue(e, v)) return Fail(err);
  return std::move(e.out);
}

}  // namespace kelvane::json
