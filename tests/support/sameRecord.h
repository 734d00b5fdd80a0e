#pragma once
// Compares two records through their field lists, the ones the JSON writer walks, so that a test
// states the whole record it expects and a failure names the first field that differs by its
// JSON path:
//
//   EXPECT_TRUE(SameRecord(*memory, want));
//   // field physicalAvailableBytes: 512 != 1024   (actual != expected)
//
// Nested records, lists, absent lists, pointers and maps are compared member by member; every
// other value with ==, except that NaN matches NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/fields.h"
#include "json/time.h"
#include "utils/format.h"

namespace kelvane::testing {

namespace detail {

template <class T>
std::string shown(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (json::isVector<D>::value) {
    // A whole list would bury the difference; its length is what differs.
    return v.empty() ? "[]" : std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
  } else if constexpr (json::isOptional<D>::value || json::isSharedPtr<D>::value) {
    return v ? shown(*v) : "null";
  } else {
    std::string out;
    utils::formatValue(out, v, utils::Verb::sharpV);
    return out;
  }
}

inline std::string differs(const std::string& path, const std::string& actual,
                           const std::string& expected) {
  return (path.empty() ? std::string("value") : "field " + path) + ": " + actual +
         " != " + expected;
}

inline std::string member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

}  // namespace detail

// The first difference between actual and expected, in field-list order; none when they match.
template <class T>
std::optional<std::string> FirstDifference(const T& actual, const T& expected,
                                           const std::string& path = "") {
  using D = std::remove_cvref_t<T>;
  if constexpr (json::Record<D>) {
    std::optional<std::string> found;
    json::forEachField<D>([&](const auto& f) {
      if (!found)
        found = FirstDifference(actual.*(f.ptr), expected.*(f.ptr), detail::member(path, f.key));
    });
    return found;
  } else if constexpr (json::isVector<D>::value) {
    if (actual.size() != expected.size())
      return detail::differs(path, detail::shown(actual), detail::shown(expected));
    for (size_t i = 0; i < actual.size(); ++i) {
      auto found = FirstDifference(actual[i], expected[i], path + "[" + std::to_string(i) + "]");
      if (found) return found;
    }
    return std::nullopt;
  } else if constexpr (json::isOptional<D>::value || json::isSharedPtr<D>::value) {
    if (!actual || !expected) {
      if (!actual && !expected) return std::nullopt;
      return detail::differs(path, detail::shown(actual), detail::shown(expected));
    }
    return FirstDifference(*actual, *expected, path);
  } else if constexpr (json::isStringMap<D>::value) {
    // Keys in order, so that the first key only one side has is named.
    auto a = actual.begin();
    auto e = expected.begin();
    while (a != actual.end() || e != expected.end()) {
      if (e == expected.end() || (a != actual.end() && a->first < e->first))
        return detail::differs(path + "[\"" + a->first + "\"]", detail::shown(a->second), "absent");
      if (a == actual.end() || e->first < a->first)
        return detail::differs(path + "[\"" + e->first + "\"]", "absent", detail::shown(e->second));
      auto found = FirstDifference(a->second, e->second, path + "[\"" + a->first + "\"]");
      if (found) return found;
      ++a;
      ++e;
    }
    return std::nullopt;
  } else {
    bool same = actual == expected;
    if constexpr (std::is_floating_point_v<D>)
      same = same || (std::isnan(actual) && std::isnan(expected));
    if (same) return std::nullopt;
    return detail::differs(path, detail::shown(actual), detail::shown(expected));
  }
}

// For EXPECT_TRUE / ASSERT_TRUE: fails with the first difference.
template <class T>
::testing::AssertionResult SameRecord(const T& actual, const T& expected) {
  if (auto found = FirstDifference(actual, expected)) {
    return ::testing::AssertionFailure() << *found;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kelvane::testing
