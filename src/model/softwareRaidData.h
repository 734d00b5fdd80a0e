#pragma once
// The answer of the software-RAID route and of the reboot route.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

struct SoftwareRaidData {
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string EndpointID;
  int32_t Status{};  // 1 when an array misses a member or has a failed one
  int32_t RebootCount{};
  std::string Type;
  std::string Uptime;
  std::string Data;  // the whole text of /proc/mdstat
  // A time never counts as empty: both are always written.
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  KELVANE_FIELDS(SoftwareRaidData, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID"),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID"),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID"),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID"), KELVANE_FIELD(Status, "status"),
                 KELVANE_FIELD(RebootCount, "rebootCount"), KELVANE_FIELD_OMITEMPTY(Type, "type"),
                 KELVANE_FIELD_OMITEMPTY(Uptime, "uptime"), KELVANE_FIELD_OMITEMPTY(Data, "data"),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD_OMITEMPTY(CreatedBy, "createdBy"))
};

}  // namespace kelvane::model
