#pragma once
// Reading JSON text into a generic document, and binding a document to typed values: records
// by their field list, lists, maps, optionals, shared pointers, numbers, strings, times,
// generic documents and types with their own UnmarshalJSON.
#include <concepts>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "exception/error.h"
#include "json/encode.h"
#include "json/fields.h"
#include "json/time.h"

namespace kelvane::json {

// Reads one complete JSON document (white space around it allowed, nothing after) into a
// generic document in which every number is a double. Nesting deeper than 10000 levels fails.
// Invalid UTF-8 inside strings is read as U+FFFD, one per invalid byte.
Result<nlohmann::json> ParseDocument(std::string_view text);

// Like ParseDocument, but each number keeps the kind of its literal: integer literals stay
// integers and the rest are doubles, so that UnmarshalExact can tell 1 from 1.0 or 1e2.
Result<nlohmann::json> ParseExact(std::string_view text);

// A type that reads its own JSON form; raw is the compact JSON text of the value ("\"debug\"",
// "5", "null").
template <class T>
concept JSONUnmarshaler = requires(T& v, std::string_view raw) {
  { v.UnmarshalJSON(raw) } -> std::convertible_to<Error>;
};

namespace detail {

// Collects the first binding error; binding goes on after it, so fields around a bad one may
// still be set (callers throw the target away on error).
struct binder {
  // Integer fields take integer literals only; otherwise also whole doubles in range.
  bool exactLiterals = false;
  Error first;
  std::string_view field;  // JSON key being filled, for the error text

  void fail(Error err) {
    if (!first) first = std::move(err);
  }
  // A value of the wrong kind for the target.
  void wrongKind(const nlohmann::json& v, std::string_view type);
};

void bindString(binder& b, const nlohmann::json& v, std::string& target);
void bindBool(binder& b, const nlohmann::json& v, bool& target);
void bindTime(binder& b, const nlohmann::json& v, Time& target);
// Generic targets take the value with every number as a double.
void bindGeneric(const nlohmann::json& v, nlohmann::json& target);
// An integer literal within [min, max], or null (false) or failure.
bool bindInteger(binder& b, const nlohmann::json& v, std::string_view type, int64_t min,
                 uint64_t max, int digits, int64_t& si, uint64_t& ui, bool& isUnsigned);
bool bindNumber(binder& b, const nlohmann::json& v, std::string_view type, double& out);
bool fitsFloat(double v);
// Compact JSON text of a value, for UnmarshalJSON and error texts.
std::string rawText(const nlohmann::json& v);
// Whether a ASCII-case-insensitively equals b.
bool equalFold(std::string_view a, std::string_view b);

template <class T>
void bindValue(binder& b, const nlohmann::json& v, T& target);

template <class T>
void bindRecord(binder& b, const nlohmann::json& v, T& target) {
  for (const auto& [key, value] : v.items()) {
    // The field with this exact key; otherwise the first whose key differs only in letter case.
    bool matched = false;
    auto fill = [&](const auto& f) {
      matched = true;
      std::string_view outer = std::exchange(b.field, f.key);
      bindValue(b, value, target.*(f.ptr));
      b.field = outer;
    };
    forEachField<T>([&](const auto& f) {
      if (!matched && f.key == key) fill(f);
    });
    // A field whose exact key is present takes no other key.
    forEachField<T>([&](const auto& f) {
      if (!matched && equalFold(f.key, key) && !v.contains(f.key)) fill(f);
    });
  }
}

template <class T>
constexpr std::string_view typeName() {
  if constexpr (std::is_integral_v<T>) {
    constexpr int bits = std::numeric_limits<T>::digits + std::numeric_limits<T>::is_signed;
    if constexpr (std::is_signed_v<T>) {
      return bits == 8 ? "int8" : bits == 16 ? "int16" : bits == 32 ? "int32" : "int64";
    } else {
      return bits == 8 ? "uint8" : bits == 16 ? "uint16" : bits == 32 ? "uint32" : "uint64";
    }
  } else if constexpr (std::is_same_v<T, float>) {
    return "float32";
  } else {
    return "float64";
  }
}

template <class T>
void bindValue(binder& b, const nlohmann::json& v, T& target) {
  using D = std::remove_cv_t<T>;
  static_assert(!std::is_const_v<T>, "a const value cannot be filled");
  if constexpr (JSONUnmarshaler<D>) {
    if (Error err = target.UnmarshalJSON(rawText(v))) b.fail(std::move(err));
  } else if constexpr (std::is_same_v<D, nlohmann::json>) {
    bindGeneric(v, target);
  } else if constexpr (std::is_same_v<D, std::string>) {
    bindString(b, v, target);
  } else if constexpr (std::is_same_v<D, bool>) {
    bindBool(b, v, target);
  } else if constexpr (std::is_integral_v<D>) {
    static_assert(!isCharType<D>, "a character is not a JSON number: use a string or an int");
    int64_t si = 0;
    uint64_t ui = 0;
    bool isUnsigned = false;
    if (bindInteger(b, v, typeName<D>(), std::numeric_limits<D>::min(),
                    std::numeric_limits<D>::max(), std::numeric_limits<D>::digits, si, ui,
                    isUnsigned)) {
      target = isUnsigned ? static_cast<D>(ui) : static_cast<D>(si);
    }
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    double d = 0;
    if (!bindNumber(b, v, typeName<D>(), d)) return;
    if constexpr (std::is_same_v<D, float>) {
      if (!fitsFloat(d)) return b.wrongKind(v, "float32");
    }
    target = static_cast<D>(d);
  } else if constexpr (std::is_same_v<D, Time>) {
    bindTime(b, v, target);
  } else if constexpr (Record<D>) {
    if (v.is_object()) {
      bindRecord(b, v, target);
    } else if (!v.is_null()) {
      b.wrongKind(v, "record");
    }
  } else if constexpr (isVector<D>::value) {
    if (v.is_null()) {
      target.clear();
    } else if (!v.is_array()) {
      b.wrongKind(v, "list");
    } else {
      target.clear();
      target.reserve(v.size());
      for (const auto& item : v) {
        typename D::value_type element{};
        bindValue(b, item, element);
        target.push_back(std::move(element));
      }
    }
  } else if constexpr (isStringMap<D>::value) {
    if (v.is_null()) {
      target.clear();
    } else if (!v.is_object()) {
      b.wrongKind(v, "map");
    } else {
      // Entries already in the map stay; each key read replaces its value with a fresh one.
      for (const auto& [key, item] : v.items()) {
        typename D::mapped_type element{};
        bindValue(b, item, element);
        target.insert_or_assign(key, std::move(element));
      }
    }
  } else if constexpr (isOptional<D>::value) {
    if (v.is_null()) {
      target.reset();
      return;
    }
    if (!target) target.emplace();
    bindValue(b, v, *target);
  } else if constexpr (isSharedPtr<D>::value) {
    if (v.is_null()) {
      target.reset();
      return;
    }
    if (!target) target = std::make_shared<typename D::element_type>();
    bindValue(b, v, *target);
  } else {
    static_assert(alwaysFalse<D>, "type cannot be read from JSON");
  }
}

}  // namespace detail

// Fills target from a document: record fields by key (exact, then ignoring letter case),
// unknown keys ignored, null leaving plain values unchanged and making lists, maps, optionals
// and shared pointers absent, a value of the wrong kind failing the call. A ParseDocument
// document holds every number as a double, so an integer field takes any whole number within
// its range here (1.0 included); UnmarshalExact is the stricter reading.
template <class T>
Error Unmarshal(const nlohmann::json& doc, T& target) {
  detail::binder b;
  detail::bindValue(b, doc, target);
  return b.first;
}

// Unmarshal for a ParseExact document, as the file and stream readers bind: an integer field
// takes only an integer literal within its range (1.0, 1e2 and 3000000000 for int32 fail).
template <class T>
Error UnmarshalExact(const nlohmann::json& doc, T& target) {
  detail::binder b;
  b.exactLiterals = true;
  detail::bindValue(b, doc, target);
  return b.first;
}

}  // namespace kelvane::json
