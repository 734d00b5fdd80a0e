#include "plugin/protocol/http/router.h"

#include <re2/re2.h>

namespace kelvane::plugin::protocol::http {

namespace {
struct token {
  bool variable = false;
  std::string text;     // literal text, or the variable's name
  std::string pattern;  // the variable's expression; empty for the default
};

// Splits a template into literal text and variables; false on unbalanced braces.
bool tokenize(std::string_view t, std::vector<token>& out) {
  size_t i = 0;
  while (i < t.size()) {
    size_t open = t.find_first_of("{}", i);
    if (open == std::string_view::npos) {
      out.push_back({false, std::string(t.substr(i)), {}});
      break;
    }
    if (t[open] == '}') return false;
    if (open > i) out.push_back({false, std::string(t.substr(i, open - i)), {}});
    // Braces nest so that an expression may hold a repetition such as "[0-9]{2}".
    int depth = 0;
    size_t close = open;
    for (; close < t.size(); ++close) {
      if (t[close] == '{') ++depth;
      if (t[close] == '}' && --depth == 0) break;
    }
    if (close == t.size()) return false;
    std::string_view inner = t.substr(open + 1, close - open - 1);
    size_t colon = inner.find(':');
    token v{true, std::string(inner.substr(0, colon)), {}};
    if (colon != std::string_view::npos) v.pattern = std::string(inner.substr(colon + 1));
    out.push_back(std::move(v));
    i = close + 1;
  }
  return true;
}

// Whether every variable takes the rest of its segment, so that the path can be walked
// without backtracking and without a regular expression.
bool walkable(const std::vector<token>& tokens) {
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].variable) continue;
    if (!tokens[i].pattern.empty()) return false;
    if (i + 1 < tokens.size() && (tokens[i + 1].variable || !tokens[i + 1].text.starts_with('/'))) {
      return false;
    }
  }
  return true;
}
}  // namespace

struct Router::entry {
  bool valid = false;
  std::vector<token> tokens;
  // Only for templates that are not walkable.
  std::unique_ptr<RE2> re;
  std::vector<int> groups;  // capture group of each variable, in token order

  bool walk(std::string_view path, std::map<std::string, std::string>& vars) const {
    size_t pos = 0;
    for (const token& t : tokens) {
      if (!t.variable) {
        if (path.substr(pos, t.text.size()) != t.text) return false;
        pos += t.text.size();
        continue;
      }
      size_t end = std::min(path.find('/', pos), path.size());
      if (end == pos) return false;
      vars[t.text] = std::string(path.substr(pos, end - pos));
      pos = end;
    }
    return pos == path.size();
  }

  bool search(std::string_view path, std::map<std::string, std::string>& vars) const {
    std::vector<re2::StringPiece> sub(re->NumberOfCapturingGroups() + 1);
    if (!re->Match(path, 0, path.size(), RE2::ANCHOR_BOTH, sub.data(),
                   static_cast<int>(sub.size()))) {
      return false;
    }
    size_t g = 0;
    for (const token& t : tokens) {
      if (!t.variable) continue;
      const auto& s = sub.at(groups.at(g++));
      vars[t.text] = std::string(s.data(), s.size());
    }
    return true;
  }
};

Router::Router() = default;
Router::~Router() = default;
Router::Router(Router&&) noexcept = default;
Router& Router::operator=(Router&&) noexcept = default;

size_t Router::Add(std::string_view pathTemplate) {
  auto e = std::make_unique<entry>();
  e->valid = (pathTemplate.empty() || pathTemplate[0] == '/') && tokenize(pathTemplate, e->tokens);
  if (e->valid && !walkable(e->tokens)) {
    std::string pattern;
    std::vector<std::string> names;
    for (const token& t : e->tokens) {
      if (!t.variable) {
        pattern += RE2::QuoteMeta(t.text);
        continue;
      }
      // Numbered names keep the variables apart from any groups inside their expressions.
      names.push_back("kelvaneVar" + std::to_string(names.size()));
      pattern += "(?P<" + names.back() + ">" + (t.pattern.empty() ? "[^/]+" : t.pattern) + ")";
    }
    RE2::Options opts;
    opts.set_log_errors(false);
    e->re = std::make_unique<RE2>(pattern, opts);
    e->valid = e->re->ok();
    if (e->valid) {
      // An expression can swallow the groups after it ("{a:[]x}" opens a class that never
      // closes): then it is as bad as one that does not compile.
      const auto& named = e->re->NamedCapturingGroups();
      for (const auto& n : names) {
        auto group = named.find(n);
        if (group == named.end()) {
          e->valid = false;
          break;
        }
        e->groups.push_back(group->second);
      }
    }
  }
  entries_.push_back(std::move(e));
  return entries_.size() - 1;
}

std::optional<Router::Match> Router::Find(std::string_view path) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const entry& e = *entries_[i];
    if (!e.valid) continue;
    std::map<std::string, std::string> vars;
    if (e.re ? e.search(path, vars) : e.walk(path, vars)) return Match{i, std::move(vars)};
  }
  return std::nullopt;
}

}  // namespace kelvane::plugin::protocol::http
