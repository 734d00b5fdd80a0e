#pragma once
// The SMART short self-test answer: per listed drive its identity, the newest self-test log
// entry after the wait, every attribute row and the overall health verdict.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

// One entry of a drive's self-test log.
struct SMARTShortTestResults {
  // The whole entry is text, including the entry number, the remaining part and the life time, so
  // code that orders or compares entries must convert them first: as strings, "10" sorts before
  // "9".
  std::string Number;
  std::string Description;
  std::string Status;
  std::string Remaining;
  std::string LifeTime;
  // As text, an entry without a failing address can be told apart from one that failed at address
  // 0.
  std::string LbaOfFirstError;
  KELVANE_FIELDS(SMARTShortTestResults, KELVANE_FIELD(Number, "number"),
                 KELVANE_FIELD(Description, "description"), KELVANE_FIELD(Status, "status"),
                 KELVANE_FIELD(Remaining, "remaining"), KELVANE_FIELD(LifeTime, "lifeTime"),
                 KELVANE_FIELD(LbaOfFirstError, "lbaOfFirstError"))
};

// One row of a drive's attribute table, with its name.
struct SMARTShortTestAttributeValues {
  // Carries the attribute's name because the rows sit in an open list. In the SMART health answer
  // the key of each fixed slot names the attribute instead.
  int32_t ID{};
  std::string Name;
  std::string Flag;
  int32_t Value{};
  int32_t Worst{};
  int32_t Threshold{};
  std::string Stype;
  std::string Updated;
  std::string WhenFailed;
  std::string RawValue;
  KELVANE_FIELDS(SMARTShortTestAttributeValues, KELVANE_FIELD(ID, "id"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Flag, "flag"),
                 KELVANE_FIELD(Value, "value"), KELVANE_FIELD(Worst, "worst"),
                 KELVANE_FIELD(Threshold, "threshold"), KELVANE_FIELD(Stype, "type"),
                 KELVANE_FIELD(Updated, "updated"), KELVANE_FIELD(WhenFailed, "whenFailed"),
                 KELVANE_FIELD(RawValue, "rawValue"))
};

// One drive's result. The identity and flags are text, the test log contributes a single entry,
// and the attributes keep as many rows as were added.
struct SMARTRaidShortTestDeviceData {
  std::string DeviceType;
  std::string DeviceName;
  std::string SerialNumber;
  std::string DeviceModel;
  std::string FirmwareVersion;
  std::string HealthStatus;
  std::string SMARTAvailable;
  std::string SMARTEnabled;
  // A plain member, not a pointer or list, so a drive without a log entry still has this object,
  // with empty strings. Its key is all lower case, unlike the other keys of the record, and
  // readers that match case depend on that.
  SMARTShortTestResults SMARTTestResults;
  json::List<SMARTShortTestAttributeValues> SMARTAttributes;  // null when none
  KELVANE_FIELDS(SMARTRaidShortTestDeviceData, KELVANE_FIELD(DeviceType, "deviceType"),
                 KELVANE_FIELD(DeviceName, "deviceName"),
                 KELVANE_FIELD(SerialNumber, "serialNumber"),
                 KELVANE_FIELD(DeviceModel, "deviceModel"),
                 KELVANE_FIELD(FirmwareVersion, "firmwareVersion"),
                 KELVANE_FIELD(HealthStatus, "healthStatus"),
                 KELVANE_FIELD(SMARTAvailable, "smartAvailable"),
                 KELVANE_FIELD(SMARTEnabled, "smartEnabled"),
                 KELVANE_FIELD(SMARTTestResults, "smarttestresults"),
                 KELVANE_FIELD(SMARTAttributes, "smartAttributes"))
};

// Has the same outer shape as the SMART health answer: ids left out when empty, then the creator
// and the times. Only the list and its key differ, so a change to the shared part has to be made
// in both structs.
struct SMARTRaidShortTestData {
  std::string PartnerID;
  std::string SiteID;
  std::string ClientID;
  std::string EndpointID;
  std::string CreatedBy;
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  json::List<SMARTRaidShortTestDeviceData> SMARTShortTestData;  // null when none
  KELVANE_FIELDS(SMARTRaidShortTestData, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID"),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID"),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID"),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID"),
                 KELVANE_FIELD(CreatedBy, "createdBy"),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(SMARTShortTestData, "smartShortTestData"))
};

}  // namespace kelvane::model
