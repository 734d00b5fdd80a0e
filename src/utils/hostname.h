#pragma once
// The machine's host name, read once it can be read and kept for the life of the process.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kelvane::utils {

// The cached host name; else reads it, caching it on success; on failure gives `fallback`
// without caching, so the next call tries again.
std::string Hostname(std::string_view fallback);

namespace detail {
// Reads the host name into `out`; false when it cannot be read.
using HostnameReader = bool (*)(std::string& out);

class hostnameCache {
 public:
  std::string Get(std::string_view fallback, HostnameReader read);

 private:
  std::mutex mu_;
  std::optional<std::string> name_;
};
}  // namespace detail

}  // namespace kelvane::utils
