#pragma once
// The identification every collected record carries.
#include <string>

#include "json/time.h"

namespace kelvane::collectors {

inline constexpr const char* kCreatedBy = "/agent/plugin/performance";

// Sets the creation time, creator, name and type; identifiers stay empty.
template <class R>
void fillCommonFields(R& record, std::string name, std::string type,
                      const json::Time& time = json::Time::NowUTC()) {
  record.CreateTimeUTC = time;
  record.CreatedBy = kCreatedBy;
  record.Name = std::move(name);
  record.Type = std::move(type);
}

}  // namespace kelvane::collectors
