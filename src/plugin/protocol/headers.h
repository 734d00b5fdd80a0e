#pragma once
// Header fields of a request or an answer: each name maps to its values in order.
#include <map>
#include <string>
#include <vector>

namespace kelvane::plugin::protocol {

using HeaderKey = std::string;
using ResponseStatus = int;

class Headers {
 public:
  // The first value of the field, or "" when the field is missing or has no values.
  std::string GetKeyValue(const HeaderKey& k) const;
  // The values of the field; null when the field is missing.
  const std::vector<std::string>* GetKeyValues(const HeaderKey& k) const;
  // The field becomes [v], replacing earlier values.
  void SetKeyValue(const HeaderKey& k, std::string v);
  // The field becomes v, replacing earlier values.
  void SetKeyValues(const HeaderKey& k, std::vector<std::string> v);
  // Every field, names in byte order.
  const std::map<HeaderKey, std::vector<std::string>>& All() const { return fields_; }

 private:
  std::map<HeaderKey, std::vector<std::string>> fields_;
};

}  // namespace kelvane::plugin::protocol
