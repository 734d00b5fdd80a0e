#pragma once
// The SMART health answer: per listed drive its identity, exit-code verdict and ten attributes.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

// One row of a drive's attribute table; all zero when the drive does not report it.
struct SMARTValues {
  // Attribute ids start at 1 in SMART, so a zero here tells an unreported attribute from a
  // reported one whose other numbers happen to be zero.
  int32_t ID{};
  std::string Flag;
  // Value, Worst and Threshold are normalised, not physical units. By the SMART convention a
  // higher value is better, and the attribute has failed once the value is at or below a nonzero
  // threshold: 30 against 36 has failed, 100 against 36 has not.
  int32_t Value{};
  int32_t Worst{};
  int32_t Threshold{};
  // Written under the key "type", which differs from the member's name.
  std::string Stype;
  std::string Updated;
  std::string WhenFailed;
  // Text, because a raw reading can hold more than a single number.
  std::string RawValue;
  KELVANE_FIELDS(SMARTValues, KELVANE_FIELD(ID, "id"), KELVANE_FIELD(Flag, "flag"),
                 KELVANE_FIELD(Value, "value"), KELVANE_FIELD(Worst, "worst"),
                 KELVANE_FIELD(Threshold, "threshold"), KELVANE_FIELD(Stype, "type"),
                 KELVANE_FIELD(Updated, "updated"), KELVANE_FIELD(WhenFailed, "whenFailed"),
                 KELVANE_FIELD(RawValue, "rawValue"))
};

// Everything outside the attribute rows is text, including the error code and the two SMART flags,
// so a test on them must compare strings, not numbers or booleans.
struct SMARTRaidDeviceData {
  std::string DeviceType;
  std::string DeviceName;
  std::string SerialNumber;
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string Status;
  std::string Protocol;
  std::string SMARTAvailable;
  std::string SMARTEnabled;
  // Each attribute has a fixed slot and its own key, so an attribute outside these ten has no
  // place in the answer. Reporting another one takes a new member and a new field entry.
  SMARTValues RawReadErrorRate;
  SMARTValues ReallocatedSectorCt;
  SMARTValues SeekErrorRate;
  SMARTValues SpinRetryCount;
  SMARTValues CommandTimeout;
  SMARTValues TemperatureCelsius;
  SMARTValues HardwareEccRecovered;
  SMARTValues CurrentPendingSector;
  SMARTValues OfflineUncorrectable;
  SMARTValues UdmaCrcErrorCount;
  KELVANE_FIELDS(SMARTRaidDeviceData, KELVANE_FIELD(DeviceType, "deviceType"),
                 KELVANE_FIELD(DeviceName, "deviceName"),
                 KELVANE_FIELD(SerialNumber, "serialNumber"), KELVANE_FIELD(ErrorCode, "errorCode"),
                 KELVANE_FIELD(ErrorMessage, "errorMessage"), KELVANE_FIELD(Status, "status"),
                 KELVANE_FIELD(Protocol, "protocol"),
                 KELVANE_FIELD(SMARTAvailable, "smartAvailable"),
                 KELVANE_FIELD(SMARTEnabled, "smartEnabled"),
                 KELVANE_FIELD(RawReadErrorRate, "rawReadErrorRate"),
                 KELVANE_FIELD(ReallocatedSectorCt, "reallocatedSectorCt"),
                 KELVANE_FIELD(SeekErrorRate, "seekErrorRate"),
                 KELVANE_FIELD(SpinRetryCount, "spinRetryCount"),
                 KELVANE_FIELD(CommandTimeout, "commandTimeout"),
                 KELVANE_FIELD(TemperatureCelsius, "temperatureCelsius"),
                 KELVANE_FIELD(HardwareEccRecovered, "hardwareEccRecovered"),
                 KELVANE_FIELD(CurrentPendingSector, "currentPendingSector"),
                 KELVANE_FIELD(OfflineUncorrectable, "offlineUncorrectable"),
                 KELVANE_FIELD(UdmaCrcErrorCount, "udmaCrcErrorCount"))
};

// The endpoint ids are dropped from the JSON when empty, while the times, CreatedBy and the drive
// list keep their keys.
struct SMARTRaidData {
  std::string PartnerID;
  std::string SiteID;
  std::string ClientID;
  std::string EndpointID;
  std::string CreatedBy;
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  json::List<SMARTRaidDeviceData> SMARTData;  // null when no drive was accepted
  KELVANE_FIELDS(SMARTRaidData, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID"),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID"),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID"),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID"),
                 KELVANE_FIELD(CreatedBy, "createdBy"),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(SMARTData, "smartData"))
};

}  // namespace kelvane::model
