#pragma once
// Matches request paths against path templates such as "/performance/processor/{index}".
//
// A template matches the whole path, literally and case-sensitively. "{name}" matches one or
// more characters other than "/"; "{name:regex}" matches the regular expression instead. A
// non-empty template that does not begin with "/", has unbalanced braces or a bad expression
// never matches; the empty template matches only the empty path. Templates are tried in the
// order they were added.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::plugin::protocol::http {

class Router {
 public:
  Router();
  ~Router();
  Router(Router&&) noexcept;
  Router& operator=(Router&&) noexcept;

  // Adds a template and returns its entry, the number of templates added before it. A template
  // with a regular expression is compiled here, once.
  size_t Add(std::string_view pathTemplate);

  struct Match {
    size_t entry;
    std::map<std::string, std::string> vars;
  };
  // The first entry whose template matches the (already percent-decoded) path.
  std::optional<Match> Find(std::string_view path) const;

 private:
  struct entry;
  std::vector<std::unique_ptr<entry>> entries_;
};

}  // namespace kelvane::plugin::protocol::http
