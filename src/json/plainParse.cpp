#include "json/plainParse.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::json::detail {
namespace {

using sax_t = nlohmann::json_sax<nlohmann::json>;
constexpr size_t kUnknownSize = static_cast<size_t>(-1);
constexpr int kMaxDigits = 18;  // any such literal fits both int64_t and uint64_t

class plainParser {
 public:
  plainParser(std::string_view text, sax_t& sax) : s_(text), sax_(sax) {}

  bool document() {
    // Open containers, innermost last: true for an object.
    std::vector<bool> open;
    for (;;) {
      skipSpace();
      step got = value(open);
      if (got == step::failed) return false;
      if (got == step::opened) continue;
      // Closes every container the value ends, then moves to the next value or key.
      for (;;) {
        skipSpace();
        if (open.empty()) return i_ == s_.size();
        if (i_ == s_.size()) return false;
        char c = s_[i_++];
        if (c == ',') {
          if (open.back() && !key()) return false;
          break;
        }
        if (c != (open.back() ? '}' : ']')) return false;
        bool closed = open.back() ? sax_.end_object() : sax_.end_array();
        open.pop_back();
        if (!closed) return false;
      }
    }
  }

 private:
  void skipSpace() {
    while (i_ < s_.size() &&
           (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) {
      ++i_;
    }
  }

  enum class step { failed, done, opened };
  static step done(bool ok) { return ok ? step::done : step::failed; }

  // A value, or the start of a container that is not empty: that one stays open, its first
  // key read, for the caller to read its first value.
  step value(std::vector<bool>& open) {
    if (i_ == s_.size()) return step::failed;
    char c = s_[i_];
    if (c == '{' || c == '[') {
      bool object = c == '{';
      ++i_;
      if (!(object ? sax_.start_object(kUnknownSize) : sax_.start_array(kUnknownSize))) {
        return step::failed;
      }
      skipSpace();
      if (i_ < s_.size() && s_[i_] == (object ? '}' : ']')) {
        ++i_;
        return done(object ? sax_.end_object() : sax_.end_array());
      }
      open.push_back(object);
      return !object || key() ? step::opened : step::failed;
    }
    if (c == '"') {
      std::string text;
      return done(string(text) && sax_.string(text));
    }
    if (c == '-' || (c >= '0' && c <= '9')) return done(number());
    if (literal("true")) return done(sax_.boolean(true));
    if (literal("false")) return done(sax_.boolean(false));
    if (literal("null")) return done(sax_.null());
    return step::failed;
  }

  // A key and its colon.
  bool key() {
    skipSpace();
    std::string text;
    if (i_ == s_.size() || s_[i_] != '"' || !string(text) || !sax_.key(text)) return false;
    skipSpace();
    if (i_ == s_.size() || s_[i_] != ':') return false;
    ++i_;
    return true;
  }

  bool string(std::string& out) {
    ++i_;  // the opening quote
    for (;;) {
      size_t run = i_;
      while (i_ < s_.size()) {
        auto c = static_cast<unsigned char>(s_[i_]);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++i_;
      }
      out.append(s_.substr(run, i_ - run));
      if (i_ == s_.size()) return false;
      char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\' || i_ == s_.size()) return false;  // a control or non-ASCII byte
      switch (s_[i_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        default:
          return false;  // "\u" and invalid escapes
      }
    }
  }

  // An integer literal; whatever follows it (a fraction, an exponent, a leading zero's next
  // digit) is left to the caller, which accepts only white space or punctuation there.
  bool number() {
    bool negative = s_[i_] == '-';
    if (negative) ++i_;
    size_t from = i_;
    uint64_t v = 0;
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else {
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') v = v * 10 + (s_[i_++] - '0');
    }
    size_t digits = i_ - from;
    if (digits == 0 || digits > kMaxDigits) return false;
    return negative ? sax_.number_integer(-static_cast<int64_t>(v)) : sax_.number_unsigned(v);
  }

  bool literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  std::string_view s_;
  sax_t& sax_;
  size_t i_ = 0;
};

}  // namespace

bool ParsePlain(std::string_view text, nlohmann::json_sax<nlohmann::json>& sax) {
  return plainParser(text, sax).document();
}

}  // namespace kelvane::json::detail
