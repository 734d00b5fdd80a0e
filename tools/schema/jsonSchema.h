#pragma once
// The JSON Schema (draft 2020-12) of an answer record, made from the record's own field list, the
// one the JSON writer walks: a field the writer may leave out is not required, a list that may
// be absent may be null, and no other key is allowed. Key order, which the schema language
// cannot state, is the order of "properties". Every property carries its field's description,
// and a record with a field that has none does not compile into a schema.
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::schema {

using Schema = nlohmann::ordered_json;

inline constexpr const char* kDialect = "https://json-schema.org/draft/2020-12/schema";

// RFC 3339 as the writer spells it: a four-digit year at least, the fraction only when it is
// not zero, "Z" for UTC.
inline Schema timeSchema() {
  return {{"type", "string"},
          {"format", "date-time"},
          {"pattern", R"(^[0-9]{4,}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\.[0-9]*[1-9])?)"
                      R"((Z|[+-][0-9]{2}:[0-9]{2})$)"}};
}

template <class T>
inline constexpr bool alwaysFalse = false;

template <json::Record T>
Schema recordBody(Schema& defs);

// The schema of one value of type T; records and times are referred to in defs.
template <class T>
Schema valueSchema(Schema& defs) {
  if constexpr (std::is_same_v<T, bool>) {
    return {{"type", "boolean"}};
  } else if constexpr (std::is_integral_v<T>) {
    return {{"type", "integer"},
            {"minimum", std::numeric_limits<T>::min()},
            {"maximum", std::numeric_limits<T>::max()}};
  } else if constexpr (std::is_floating_point_v<T>) {
    return {{"type", "number"}};
  } else if constexpr (std::is_same_v<T, std::string>) {
    return {{"type", "string"}};
  } else if constexpr (std::is_same_v<T, json::Time>) {
    if (!defs.contains("Time")) defs["Time"] = timeSchema();
    return {{"$ref", "#/$defs/Time"}};
  } else if constexpr (json::Record<T>) {
    const std::string name(T::recordName());
    if (!defs.contains(name)) {
      defs[name] = nullptr;  // claimed before the fields, so that the order is the writer's
      defs[name] = recordBody<T>(defs);
    }
    return {{"$ref", "#/$defs/" + name}};
  } else if constexpr (json::isVector<T>::value) {
    return {{"type", "array"}, {"items", valueSchema<typename T::value_type>(defs)}};
  } else if constexpr (json::isStringMap<T>::value) {
    return {{"type", "object"},
            {"additionalProperties", valueSchema<typename T::mapped_type>(defs)}};
  } else if constexpr (json::isOptional<T>::value) {
    Schema s = valueSchema<typename T::value_type>(defs);
    if (s.contains("type")) {
      s["type"] = Schema::array({s["type"], "null"});
      return s;
    }
    return {{"anyOf", Schema::array({s, {{"type", "null"}}})}};
  } else {
    static_assert(alwaysFalse<T>, "no schema for this field type");
  }
}

template <json::Record T>
constexpr bool describesEveryField() {
  return std::apply([](const auto&... f) { return (!f.description().empty() && ...); },
                    T::fields());
}

template <json::Record T>
Schema recordBody(Schema& defs) {
  static_assert(describesEveryField<T>(),
                "every field of an answer record says what it holds: KELVANE_FIELD's description");
  Schema properties = Schema::object();
  Schema required = Schema::array();
  json::forEachDescribedField<T>([&](const auto& f) {
    using Member = typename std::remove_cvref_t<decltype(f)>::Member;
    const std::string key(f.key);
    properties[key] = valueSchema<Member>(defs);
    properties[key]["description"] = std::string(f.description());
    if (!(f.flags & json::OmitEmpty)) required.push_back(key);
  });
  return {{"type", "object"},
          {"properties", properties},
          {"required", required},
          {"additionalProperties", false}};
}

// The whole document for the answer record T.
template <json::Record T>
Schema answerSchema(const std::string& description) {
  Schema defs = Schema::object();
  Schema body = recordBody<T>(defs);
  Schema s = {{"$schema", kDialect}, {"title", std::string(T::recordName())}};
  s["description"] = description;
  s.update(body);
  if (!defs.empty()) s["$defs"] = defs;
  return s;
}

}  // namespace kelvane::schema
