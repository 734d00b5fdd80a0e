/*
 * Serves two routes with one record: SmartDataDal::GetData returns it for the RAID state and
 * GetRebootData for reboots. Type tells which route filled it, and each route leaves the other's
 * fields at zero or empty. Status 0 in a reboot answer therefore says nothing about the arrays.
 */
#pragma once
// The answer of the software-RAID route and of the reboot route.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

struct SoftwareRaidData {
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string EndpointID;
  // A member map of [UUU] gives 0 and [UU_] gives 1; one such array among several is enough.
  int32_t Status{};  // 1 when an array misses a member or has a failed one
  // The floor of 1 means that no crash entries and a single one both give 1, while three give 3. A
  // 0 marks a RAID answer, not a month without crashes.
  int32_t RebootCount{};
  std::string Type;
  std::string Uptime;
  std::string Data;  // the whole text of /proc/mdstat
  // A time never counts as empty: both are always written.
  json::Time LastAccessedDateUTC;
  // For softwareRaid this is a second clock reading, so it can be slightly later than the first;
  // do not test the two for equality.
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  KELVANE_FIELDS(
      SoftwareRaidData, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(ClientID, "clientID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(SiteID, "siteID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID", kOmittedIDText),
      KELVANE_FIELD(Status, "status",
                    "softwareRaid: 1 when an array of /proc/mdstat misses a member or has a failed "
                    "one (an \"_\" in its member map such as [UU_]), otherwise 0. rebootData: 0."),
      KELVANE_FIELD(RebootCount, "rebootCount",
                    "rebootData: the crash entries of `last -x` in the current month (the month "
                    "name of `date +%b`), at least 1. softwareRaid: 0."),
      KELVANE_FIELD_OMITEMPTY(Type, "type",
                              "\"mdadm\" for softwareRaid, \"reboot\" for rebootData."),
      KELVANE_FIELD_OMITEMPTY(Uptime, "uptime",
                              "The up-time as `uptime -p` prints it, e.g. \"up 3 days, 4 hours, 12 "
                              "minutes\"; left out when that fails."),
      KELVANE_FIELD_OMITEMPTY(
          Data, "data", "softwareRaid: the whole text of /proc/mdstat. Left out for rebootData."),
      KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC",
                    "When the route answered: UTC, RFC 3339."),
      KELVANE_FIELD(CreateTimeUTC, "createTimeUTC",
                    "UTC, RFC 3339: read again right after lastAccessedDateUTC for softwareRaid, "
                    "the same instant for rebootData."),
      KELVANE_FIELD_OMITEMPTY(CreatedBy, "createdBy", kCreatedByText))
};

}  // namespace kelvane::model
