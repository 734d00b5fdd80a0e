/*
 * Looks up and replaces header fields by exact, case-sensitive name; lookups never add a field,
 * while the setters create a missing one.
 */
#include "plugin/protocol/headers.h"

namespace kelvane::plugin::protocol {

std::string Headers::GetKeyValue(const HeaderKey& k) const {
  auto it = fields_.find(k);
  // SetKeyValues can store an empty list, on which front() would be undefined.
  if (it == fields_.end() || it->second.empty()) return {};
  return it->second.front();
}

const std::vector<std::string>* Headers::GetKeyValues(const HeaderKey& k) const {
  auto it = fields_.find(k);
  return it == fields_.end() ? nullptr : &it->second;
}

void Headers::SetKeyValue(const HeaderKey& k, std::string v) {
  fields_[k] = std::vector<std::string>{std::move(v)};
}

void Headers::SetKeyValues(const HeaderKey& k, std::vector<std::string> v) {
  fields_[k] = std::move(v);
}

}  // namespace kelvane::plugin::protocol
