/*
 * Turns JSON text into a document and moves its values into typed targets. parse first tries
 * ParsePlain; if that gives up, it repairs the text and starts again with the library's parser and
 * a fresh documentBuilder. The builder keeps a stack of open containers, so a new value lands in
 * the innermost one. The bind functions share a binder that holds the first error; null passes
 * without one. bindInteger and bindNumber hand the number back, and their caller writes the target
 * only when they return true.
 */
#include "json/decode.h"

#include <cmath>
#include <vector>

#include "json/plainParse.h"
#include "json/utf8.h"

namespace kelvane::json {
namespace {

using json = nlohmann::json;

// Builds the document from parse events, refusing nesting past the limit before it is built.
class documentBuilder final : public nlohmann::json_sax<json> {
 public:
  documentBuilder(json& root, bool numbersAsDoubles)
      : root_(root), numbersAsDoubles_(numbersAsDoubles) {}

  Error err;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  // As doubles, integers past 2^53 can lose their low digits: 9007199254740993 becomes
  // 9007199254740992.
  bool number_integer(number_integer_t v) override {
    return numbersAsDoubles_ ? put(static_cast<double>(v)) : put(v);
  }
  bool number_unsigned(number_unsigned_t v) override {
    return numbersAsDoubles_ ? put(static_cast<double>(v)) : put(v);
  }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(json::value_t::object); }
  bool key(string_t& k) override {
    // A repeated key finds the slot it already has and place() overwrites it, so {"a":1,"a":2}
    // ends with 2. The pointer stays valid because the library's object map does not move entries
    // when others are added.
    member_ = &(*open_.back())[std::move(k)];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::value_t::array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    std::string_view text = ex.what();
    if (auto p = text.find("] "); text.starts_with('[') && p != std::string_view::npos) {
      text.remove_prefix(p + 2);
    }
    err = errors::New(std::string(text));
    return false;
  }

 private:
  template <class V>
  json* place(V&& v) {
    if (open_.empty()) {
      root_ = json(std::forward<V>(v));
      return &root_;
    }
    json* top = open_.back();
    if (top->is_array()) {
      top->get_ref<json::array_t&>().emplace_back(std::forward<V>(v));
      return &top->get_ref<json::array_t&>().back();
    }
    *member_ = json(std::forward<V>(v));
    return member_;
  }
  template <class V>
  bool put(V&& v) {
    place(std::forward<V>(v));
    return true;
  }
  bool open(json::value_t kind) {
    // open_ has one entry per container still open, so its size is the current depth; closed
    // siblings do not count.
    if (open_.size() >= static_cast<size_t>(detail::kMaxDepth)) {
      err = errors::New("exceeded max depth");
      return false;
    }
    // An array element that is itself a container is never moved while it is open: its
    // parent gains no elements until it closes.
    open_.push_back(place(kind));
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }

  json& root_;
  bool numbersAsDoubles_;
  std::vector<json*> open_;
  json* member_ = nullptr;
};

// The value of the four hex digits at `at`, or -1 when the text ends too soon or another character
// is among them.
int hex4(std::string_view s, size_t at) {
  if (at + 4 > s.size()) return -1;
  int v = 0;
  for (size_t k = at; k < at + 4; ++k) {
    char c = s[k];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : -1;
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Positions of "\uXXXX" escapes inside strings that name half of a surrogate pair without
// the other half.
std::vector<size_t> loneSurrogateEscapes(std::string_view s) {
  std::vector<size_t> lone;
  bool inString = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      inString = !inString;
      continue;
    }
    if (!inString || c != '\\') continue;
    if (i + 1 < s.size() && s[i + 1] == 'u') {
      int u = hex4(s, i + 2);
      if (u >= 0xD800 && u <= 0xDBFF) {
        int low = i + 7 < s.size() && s[i + 6] == '\\' && s[i + 7] == 'u' ? hex4(s, i + 8) : -1;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 11;
          continue;
        }
        lone.push_back(i);
      } else if (u >= 0xDC00 && u <= 0xDFFF) {
        lone.push_back(i);
      }
    }
    ++i;  // the escaped character is never a quote that ends the string
  }
  return lone;
}

// Text the library reads as the platform's reader would: invalid UTF-8 bytes and lone
// surrogate escapes stand for U+FFFD instead of failing the whole document.
std::string_view repaired(std::string_view text, std::string& storage) {
  if (!detail::validUTF8(text)) {
    storage = detail::replaceInvalidUTF8(text);
    text = storage;
  }
  auto lone = loneSurrogateEscapes(text);
  if (lone.empty()) return text;
  // After a UTF-8 repair storage is already filled and text views it. The replacement is six bytes
  // like the escape it overwrites, so the positions in lone stay right.
  if (storage.empty()) storage = text;
  for (size_t at : lone) storage.replace(at, 6, "\\ufffd");
  return storage;
}

Result<json> parse(std::string_view text, bool numbersAsDoubles) {
  json doc;
  {
    documentBuilder plain(doc, numbersAsDoubles);
    if (detail::ParsePlain(text, plain)) return doc;
  }
  doc = json();  // the short cut may have built part of it before giving up
  // Declared here because the view from repaired may point into it, so it must live until
  // sax_parse is done.
  std::string storage;
  text = repaired(text, storage);
  documentBuilder builder(doc, numbersAsDoubles);
  bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (!ok) return Fail(builder.err ? builder.err : errors::New("invalid JSON"));
  return doc;
}

std::string_view kindName(const json& v) {
  switch (v.type()) {
    case json::value_t::object:
      return "object";
    case json::value_t::array:
      return "array";
    case json::value_t::string:
      return "string";
    case json::value_t::boolean:
      return "bool";
    case json::value_t::null:
      return "null";
    default:
      return "number";
  }
}

}  // namespace

Result<json> ParseDocument(std::string_view text) { return parse(text, true); }
Result<json> ParseExact(std::string_view text) { return parse(text, false); }

namespace detail {

// Later errors return before any text is built. An integer 300 for a uint8 field "port" gives:
// cannot unmarshal number 300 into field "port" of type uint8.
void binder::wrongKind(const json& v, std::string_view type) {
  if (first) return;
  std::string what(kindName(v));
  if (v.is_number())
    what += v.is_number_float() ? " " + rawText(v) + " (not an integer literal)" : " " + rawText(v);
  std::string text = "cannot unmarshal " + what + " into ";
  text += field.empty() ? std::string("value") : "field \"" + std::string(field) + "\"";
  text += " of type ";
  text += type;
  first = errors::New(std::move(text));
}

void bindString(binder& b, const json& v, std::string& target) {
  if (v.is_string()) {
    target = v.get_ref<const std::string&>();
  } else if (!v.is_null()) {
    b.wrongKind(v, "string");
  }
}

void bindBool(binder& b, const json& v, bool& target) {
  if (v.is_boolean()) {
    target = v.get<bool>();
  } else if (!v.is_null()) {
    b.wrongKind(v, "bool");
  }
}

void bindTime(binder& b, const json& v, Time& target) {
  if (v.is_null()) return;
  if (!v.is_string()) return b.wrongKind(v, "time");
  auto t = ParseRFC3339(v.get_ref<const std::string&>());
  if (!t) return b.fail(t.error());
  target = *t;
}

// On true, isUnsigned tells whether ui or si holds the value. False means either null, with no
// error recorded, or a refused value, with one; the caller leaves its target alone in both cases.
bool bindInteger(binder& b, const json& v, std::string_view type, int64_t min, uint64_t max,
                 int digits, int64_t& si, uint64_t& ui, bool& isUnsigned) {
  if (v.is_null()) return false;
  bool ok = false;
  if (v.is_number_float() && !b.exactLiterals) {
    // A document of doubles: any whole value within the range (2^digits is exact).
    double d = v.get<double>();
    // A power of two, since max may have no exact double: the largest int64 would round up to 2^63
    // and let that value in. For int32 digits is 31, so d must be at least -2147483648 and below
    // 2147483648. NaN fails the trunc comparison and infinity the bound.
    double bound = std::ldexp(1.0, digits);
    ok = d == std::trunc(d) && d < bound && d >= (min < 0 ? -bound : 0.0);
    if (ok && d >= 0) {
      ui = static_cast<uint64_t>(d);
      isUnsigned = true;
    } else if (ok) {
      si = static_cast<int64_t>(d);
    }
  } else if (v.is_number_unsigned()) {
    ui = v.get<uint64_t>();
    isUnsigned = true;
    ok = ui <= max;
  } else if (v.is_number_integer()) {
    si = v.get<int64_t>();
    // The sign is tested before the cast, which would turn -1 into the largest uint64 and refuse
    // it.
    ok = si >= min && (si < 0 || static_cast<uint64_t>(si) <= max);
  }
  if (!ok) b.wrongKind(v, type);
  return ok;
}

bool bindNumber(binder& b, const json& v, std::string_view type, double& out) {
  if (v.is_null()) return false;
  if (!v.is_number()) {
    b.wrongKind(v, type);
    return false;
  }
  out = v.get<double>();
  return true;
}

bool fitsFloat(double v) {
  // Magnitudes from FLT_MAX plus half its last step on round to infinity.
  return std::fabs(v) < 0x1.ffffffp127;
}

void bindGeneric(const json& v, json& target) {
  // Iterative copy, numbers turned to doubles: the document may be 10000 levels deep.
  std::vector<std::pair<const json*, json*>> todo{{&v, &target}};
  while (!todo.empty()) {
    auto [from, to] = todo.back();
    todo.pop_back();
    switch (from->type()) {
      case json::value_t::number_integer:
      case json::value_t::number_unsigned:
        *to = from->get<double>();
        break;
      case json::value_t::object:
        *to = json::object();
        for (const auto& [key, item] : from->items()) todo.emplace_back(&item, &(*to)[key]);
        break;
      case json::value_t::array: {
        *to = json::array();
        auto& list = to->get_ref<json::array_t&>();
        list.resize(from->size());
        for (size_t i = 0; i < list.size(); ++i) todo.emplace_back(&(*from)[i], &list[i]);
        break;
      }
      default:
        *to = *from;
    }
  }
}

// Falls back to "null" when marshalling fails, so callers get text either way.
std::string rawText(const json& v) {
  auto text = MarshalCompact(v);
  return text ? std::move(*text) : std::string("null");
}

// Works byte by byte and folds only A to Z, so "Port" equals "PORT" while the bytes of non-ASCII
// letters must match exactly.
bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace kelvane::json
