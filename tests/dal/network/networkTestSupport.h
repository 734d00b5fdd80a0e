#pragma once
// Shared by the network collector tests: fixture paths and a scoped HOST_PROC.
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace kelvane::dal {

inline std::string fixture(const std::string& name) {
  return std::string(KELVANE_FIXTURES) + "/" + name;
}

inline std::string fixtureText(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sets HOST_PROC (or unsets it, given nullopt) and puts the previous value back.
class scopedHostProc {
 public:
  explicit scopedHostProc(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("HOST_PROC")) old_ = old;
    if (value) {
      ::setenv("HOST_PROC", value->c_str(), 1);
    } else {
      ::unsetenv("HOST_PROC");
    }
  }
  ~scopedHostProc() {
    if (old_) {
      ::setenv("HOST_PROC", old_->c_str(), 1);
    } else {
      ::unsetenv("HOST_PROC");
    }
  }
  scopedHostProc(const scopedHostProc&) = delete;
  scopedHostProc& operator=(const scopedHostProc&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace kelvane::dal
