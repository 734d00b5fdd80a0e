#include "utils/hostname.h"

#include <limits.h>
#include <unistd.h>

namespace kelvane::utils {
namespace detail {

std::string hostnameCache::Get(std::string_view fallback, HostnameReader read) {
  std::lock_guard lock(mu_);
  if (name_) return *name_;
  std::string name;
  if (!read(name)) return std::string(fallback);
  name_ = name;
  return name;
}

}  // namespace detail

namespace {
bool readHostname(std::string& out) {
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return false;
  out = buf;
  return true;
}
}  // namespace

std::string Hostname(std::string_view fallback) {
  // Leaked on purpose: loggers may ask for it while statics are being destroyed.
  static detail::hostnameCache* cache = new detail::hostnameCache();
  return cache->Get(fallback, readHostname);
}

}  // namespace kelvane::utils
