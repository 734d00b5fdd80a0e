#pragma once
// Each record lists its fields once, in order, with its own name, JSON key, flags and, for the
// fields of answers, what the value is: its unit and where it comes from. The JSON writer, the
// JSON reader, the %v/%+v formatter and the answers' JSON Schemas (tools/schema) all walk this
// one list; only the schemas read the descriptions.
//
//   struct PagingMetric {
//     float PercentUsage{};
//     float PercentPeakUsage{};
//     KELVANE_FIELDS(PagingMetric,
//                    KELVANE_FIELD(PercentUsage, "percentUsage", "Percent; always 0."),
//                    KELVANE_FIELD(PercentPeakUsage, "percentPeakUsage", "Percent; always 0."))
//   };
//
// Fields several records share are declared once, in a head the records derive from; a record
// splices the head's fields into its own list where they belong in its JSON:
//
//   struct PagingFiles : EndpointIDs {
//     ...
//     KELVANE_FIELDS(PagingFiles, KELVANE_FIELDS_OF(EndpointIDs), KELVANE_FIELD(Name, "name"), ...)
//   };
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kelvane::json {

enum FieldFlags : unsigned {
  None = 0,
  OmitEmpty = 1,  // left out of the JSON when empty (zero, "", absent, empty list)
};

template <class C, class M>
struct Field {
  using Class = C;
  using Member = M;
  std::string_view name;  // the field's own name, for %+v
  std::string_view key;   // its JSON key
  M C::*ptr;
  unsigned flags;
};

// The description of a field of a record that is no answer.
struct Undescribed {
  constexpr std::string_view operator()() const { return {}; }
};

// A field with its description. The description lives in the type, not in the value: only a
// program that asks for it (the schema writer) carries the text, the plug-in does not.
template <class C, class M, class Describe>
struct DescribedField : Field<C, M> {
  static constexpr std::string_view description() { return Describe{}(); }
};

template <class C, class M, class Describe = Undescribed>
constexpr DescribedField<C, M, Describe> field(std::string_view name, std::string_view key,
                                               M C::*ptr, unsigned flags = None, Describe = {}) {
  return {{name, key, ptr, flags}};
}

// What the writers and readers see of a field: each field's type of its own would give each its
// own copy of their code.
template <class C, class M, class D>
constexpr const Field<C, M>& undescribed(const DescribedField<C, M, D>& f) {
  return f;
}
template <class F>
constexpr const F& undescribed(const F& f) {
  return f;
}

// A field list from single fields and whole lists, flattened in order.
template <class F>
constexpr auto asFieldList(const F& f) {
  return std::make_tuple(f);
}
template <class... Fs>
constexpr auto asFieldList(const std::tuple<Fs...>& fs) {
  return fs;
}
template <class... Parts>
constexpr auto fieldList(const Parts&... parts) {
  return std::tuple_cat(asFieldList(parts)...);
}

// The fields of Head, a base of the record R, to splice into R's list.
template <class Head, class R>
constexpr auto fieldsOf() {
  static_assert(std::is_base_of_v<Head, R>, "a record splices only the fields of its bases");
  return Head::fields();
}

// A record: a type with a static fields() giving its field list.
template <class T>
concept Record = requires {
  T::fields();
};

// Calls f(field) for every field of record type T, in order.
template <Record T, class F>
constexpr void forEachField(F&& f) {
  std::apply([&](const auto&... fs) { (f(undescribed(fs)), ...); }, T::fields());
}

// The same with each field's description().
template <Record T, class F>
constexpr void forEachDescribedField(F&& f) {
  std::apply([&](const auto&... fs) { (f(fs), ...); }, T::fields());
}

// Kinds of value the JSON and text writers tell apart.
template <class T>
struct isVector : std::false_type {};
template <class T, class A>
struct isVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct isStringMap : std::false_type {};
template <class V, class C, class A>
struct isStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
struct isOptional : std::false_type {};
template <class T>
struct isOptional<std::optional<T>> : std::true_type {};
template <class T>
struct isSharedPtr : std::false_type {};
template <class T>
struct isSharedPtr<std::shared_ptr<T>> : std::true_type {};

// A list that can be absent (written as null) or present and possibly empty (written as []).
template <class T>
using List = std::optional<std::vector<T>>;

// A map that can be absent (written as null); keys are written sorted.
template <class V>
using Map = std::optional<std::map<std::string, V>>;

}  // namespace kelvane::json

// KELVANE_FIELD(Name, key) or KELVANE_FIELD(Name, key, description)
#define KELVANE_DESCRIPTION(...) __VA_OPT__(, [] { return std::string_view(__VA_ARGS__); })
#define KELVANE_FIELD(Name, key, ...)             \
  ::kelvane::json::field(#Name, key, &Self::Name, \
                         ::kelvane::json::None KELVANE_DESCRIPTION(__VA_ARGS__))
#define KELVANE_FIELD_OMITEMPTY(Name, key, ...)   \
  ::kelvane::json::field(#Name, key, &Self::Name, \
                         ::kelvane::json::OmitEmpty KELVANE_DESCRIPTION(__VA_ARGS__))
#define KELVANE_FIELDS_OF(Head) ::kelvane::json::fieldsOf<Head, Self>()
#define KELVANE_FIELDS(Type, ...)                                  \
  using Self = struct Type;                                        \
  static constexpr std::string_view recordName() { return #Type; } \
  static constexpr auto fields() { return ::kelvane::json::fieldList(__VA_ARGS__); }
