#pragma once
// printf-style formatting with the verbs %s %d %v %+v %#v and %%, for log messages and error
// texts. Values: texts, numbers, booleans, errors, times, records (their field list), lists,
// maps, optionals and shared pointers.
#include <array>
#include <charconv>
#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "exception/error.h"
#include "json/fields.h"
#include "json/time.h"

namespace kelvane::utils {

enum class Verb { s, d, v, plusV, sharpV };

void formatText(std::string& out, std::string_view s, Verb verb);
void formatFloat(std::string& out, double f, Verb verb);
void formatError(std::string& out, const Error& e, Verb verb);
void formatTime(std::string& out, const json::Time& t, Verb verb);

template <class T>
void formatValue(std::string& out, const T& v, Verb verb);

namespace detail {
using json::isOptional;
using json::isSharedPtr;
using json::isVector;
template <class T>
struct isMap : std::false_type {};
template <class K, class V, class C, class A>
struct isMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct isMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
concept HasString = requires(const T& t) {
  { t.String() } -> std::convertible_to<std::string>;
};
}  // namespace detail

template <class T>
void formatValue(std::string& out, const T& v, Verb verb) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<D, char>) {
    out += v;
  } else if constexpr (std::is_integral_v<D>) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
  } else if constexpr (std::is_floating_point_v<D>) {
    formatFloat(out, static_cast<double>(v), verb);
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    formatText(out, std::string_view(v), verb);
  } else if constexpr (std::is_same_v<D, Error>) {
    formatError(out, v, verb);
  } else if constexpr (std::is_same_v<D, json::Time>) {
    formatTime(out, v, verb);
  } else if constexpr (detail::HasString<D>) {
    formatText(out, v.String(), verb);
  } else if constexpr (json::Record<D>) {
    out += '{';
    bool first = true;
    json::forEachField<D>([&](const auto& f) {
      if (!first) out += ' ';
      first = false;
      if (verb == Verb::plusV || verb == Verb::sharpV) {
        out += f.name;
        out += ':';
      }
      formatValue(out, v.*(f.ptr), verb);
    });
    out += '}';
  } else if constexpr (detail::isVector<D>::value) {
    out += '[';
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ' ';
      formatValue(out, v[i], verb);
    }
    out += ']';
  } else if constexpr (detail::isMap<D>::value) {
    out += "map[";
    bool first = true;
    for (const auto& [k, val] : v) {
      if (!first) out += ' ';
      first = false;
      formatValue(out, k, verb);
      out += ':';
      formatValue(out, val, verb);
    }
    out += ']';
  } else if constexpr (detail::isOptional<D>::value) {
    if (v) {
      formatValue(out, *v, verb);
    } else {
      out += detail::isVector<typename D::value_type>::value ? "[]" : "<nil>";
    }
  } else if constexpr (detail::isSharedPtr<D>::value) {
    if (!v) {
      out += "<nil>";
    } else {
      out += '&';
      formatValue(out, *v, verb);
    }
  } else if constexpr (std::is_pointer_v<D>) {
    if (!v) {
      out += "<nil>";
    } else {
      out += '&';
      formatValue(out, *v, verb);
    }
  } else {
    static_assert(sizeof(D) == 0, "type cannot be formatted");
  }
}

// One argument of a format call, erased to a pointer and its formatting function.
struct Arg {
  const void* value;
  void (*format)(std::string& out, const void* value, Verb verb);
};

template <class T>
Arg makeArg(const T& v) {
  return Arg{&v, [](std::string& out, const void* p, Verb verb) {
               formatValue(out, *static_cast<const T*>(p), verb);
             }};
}

std::string vformat(std::string_view format, std::span<const Arg> args);

template <class... A>
std::string Sprintf(std::string_view format, const A&... args) {
  const std::array<Arg, sizeof...(A)> list{makeArg(args)...};
  return vformat(format, list);
}

}  // namespace kelvane::utils
