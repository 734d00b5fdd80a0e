#pragma once
// The library's own reading of a document, to hold the plain-document short cut against: its
// document builder behind the event interface, and a comparison that tells number kinds apart.
#include <nlohmann/json.hpp>
#include <string>

namespace kelvane::json::detail {

// Same kinds of value at every place (1 as an unsigned and as a signed integer differ), same
// values, same keys.
inline bool sameTyped(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!sameTyped(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key()) || !sameTyped(it.value(), b.at(it.key()))) return false;
    }
    return true;
  }
  return a == b;
}

// The library's own document builder behind the event interface that ParsePlain feeds.
struct domSax final : nlohmann::json_sax<nlohmann::json> {
  explicit domSax(nlohmann::json& doc) : dom(doc, false) {}
  bool null() override { return dom.null(); }
  bool boolean(bool v) override { return dom.boolean(v); }
  bool number_integer(number_integer_t v) override { return dom.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) override { return dom.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t& s) override { return dom.number_float(v, s); }
  bool string(string_t& v) override { return dom.string(v); }
  bool binary(binary_t& v) override { return dom.binary(v); }
  bool start_object(std::size_t n) override { return dom.start_object(n); }
  bool key(string_t& k) override { return dom.key(k); }
  bool end_object() override { return dom.end_object(); }
  bool start_array(std::size_t n) override { return dom.start_array(n); }
  bool end_array() override { return dom.end_array(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
  nlohmann::detail::json_sax_dom_parser<nlohmann::json> dom;
};

}  // namespace kelvane::json::detail
