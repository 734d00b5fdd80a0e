#include "collectors/storage/mountedDevices.h"

#include <mutex>
#include <unordered_map>

namespace kelvane::collectors {
namespace {

struct mountedTable {
  std::mutex mu;
  std::unordered_map<std::string, bool> mounted;
};

// Built on first use, so routes that never look at disks pay nothing.
mountedTable& mountedDevices() {
  static mountedTable table;
  return table;
}

}  // namespace

void setDeviceMounted(const std::string& name, bool mounted) {
  auto& t = mountedDevices();
  std::lock_guard lock(t.mu);
  t.mounted[name] = mounted;
}

bool isDeviceMounted(const std::string& name) {
  auto& t = mountedDevices();
  std::lock_guard lock(t.mu);
  auto it = t.mounted.find(name);
  return it != t.mounted.end() && it->second;
}

}  // namespace kelvane::collectors
