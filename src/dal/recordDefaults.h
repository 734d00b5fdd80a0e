#pragma once
// The identification every collected record carries.
#include <string>

#include "json/time.h"

namespace kelvane::dal {

inline constexpr const char* kCreatedBy = "/agent/plugin/performance";

// Sets the creation time, creator, name and type; identifiers stay empty.
template <class R>
void fillCommonFields(R& record, std::string name, std::string type, json::Time time) {
  record.CreateTimeUTC = time;
  record.CreatedBy = kCreatedBy;
  record.Name = std::move(name);
  record.Type = std::move(type);
}

// The same with the creation time now, in UTC.
template <class R>
void fillCommonFields(R& record, std::string name, std::string type) {
  fillCommonFields(record, std::move(name), std::move(type), json::Time::NowUTC());
}

}  // namespace kelvane::dal
