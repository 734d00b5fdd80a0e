/*
 * Describes the health of each accepted drive in three layers: the answer's head, one record per
 * drive, and ten fixed slots for attribute rows inside it. A drive's data comes from two kinds of
 * smartctl call: `-i` supplies identity and SMART support, `-A` supplies the exit status and the
 * attribute table. The verdict fields are derived from the exit status, while the slots are filled
 * by attribute name, so the two can be present or missing independently.
 */
#pragma once
// The SMART health answer: per listed drive its identity, exit-code verdict and ten attributes.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"
#include "model/smartAttributeTexts.h"

namespace kelvane::model {

// One row of a drive's attribute table; all zero when the drive does not report it.
struct SMARTValues {
  // Tells a missing row from a reported one: test this for 0, since the zeros in the other numbers
  // do not say by themselves why they are there.
  int32_t ID{};
  std::string Flag;
  // A normalised score and not a measurement: a temperature row may show 64 here while RawValue
  // holds "36", the degrees.
  int32_t Value{};
  int32_t Worst{};
  int32_t Threshold{};
  std::string Stype;
  std::string Updated;
  std::string WhenFailed;
  // Kept as text because a raw count can exceed 2147483647, the largest value an int32_t holds.
  std::string RawValue;
  // The second argument is the key in the answer and is independent of the member name: Stype goes
  // out as "type". Renaming a member leaves the answer alone, while changing a key breaks its
  // readers.
  KELVANE_FIELDS(SMARTValues,
                 KELVANE_FIELD(ID, "id",
                               "The ID# column, e.g. 194; 0 when the drive has no such row."),
                 KELVANE_FIELD(Flag, "flag", kSmartFlagText),
                 KELVANE_FIELD(Value, "value", kSmartValueText),
                 KELVANE_FIELD(Worst, "worst", kSmartWorstText),
                 KELVANE_FIELD(Threshold, "threshold", kSmartThresholdText),
                 KELVANE_FIELD(Stype, "type", kSmartTypeText),
                 KELVANE_FIELD(Updated, "updated", kSmartUpdatedText),
                 KELVANE_FIELD(WhenFailed, "whenFailed", kSmartWhenFailedText),
                 KELVANE_FIELD(RawValue, "rawValue", kSmartRawValueText))
};

// One accepted drive. The slots are members by value, so a drive without an attribute table still
// carries ten zeroed rows and not nulls.
struct SMARTRaidDeviceData {
  std::string DeviceType;
  std::string DeviceName;
  std::string SerialNumber;
  // The exit status of smartctl is a set of bits, written here in base 16: status 64 becomes "40"
  // and status 68 (64 + 4) becomes "44". Parsing it as decimal gives a wrong status. Empty means
  // there was no exit status at all, which differs from "0".
  std::string ErrorCode;
  // Texts exist for single bits, so "44", with two bits set, gets the unknown text although each
  // bit has a meaning of its own. An empty message goes with "0", so take the verdict from Status
  // and not from the presence of a message.
  std::string ErrorMessage;
  // Follows from the exit status alone; the attribute rows below are reported beside it and do not
  // feed it.
  std::string Status;
  std::string Protocol;
  // Holds one of two texts and is not left empty, so compare the whole text: a test for non-empty,
  // or a search for "Available", also accepts "Not Available". SMARTEnabled likewise holds a text
  // in both cases.
  std::string SMARTAvailable;
  std::string SMARTEnabled;
  // Rows are matched to these ten slots by attribute name and not by ID. A row with another name
  // has no place in this answer; reporting one more takes a new member and its own entry in
  // KELVANE_FIELDS.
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
  KELVANE_FIELDS(
      SMARTRaidDeviceData,
      KELVANE_FIELD(DeviceType, "deviceType",
                    "The device type after -d in the drive's line of the drive list, e.g. \"sat\" "
                    "or \"nvme\"; empty without -d."),
      KELVANE_FIELD(DeviceName, "deviceName",
                    "The device of the drive's line of the drive list, e.g. \"/dev/sda\"."),
      KELVANE_FIELD(
          SerialNumber, "serialNumber",
          "The Serial Number of `smartctl -i`; never empty (a drive without one is left out)."),
      KELVANE_FIELD(ErrorCode, "errorCode",
                    "The exit status of `smartctl -A -q silent` in hexadecimal, e.g. \"0\" or "
                    "\"40\"; empty when smartctl could not be run."),
      KELVANE_FIELD(ErrorMessage, "errorMessage",
                    "What errorCode means, e.g. \"Error log contains errors\" for \"40\"; empty "
                    "for \"0\"; \"Unknown error code\" for a status of several bits."),
      KELVANE_FIELD(Status, "status",
                    "The verdict of errorCode: \"PASSED\", \"WARNING\", \"CRITICAL\" or "
                    "\"UNKNOWN\"; empty with errorCode."),
      KELVANE_FIELD(Protocol, "protocol",
                    "\"SATA\" or \"SAS\" when a key of `smartctl -i` names it; otherwise empty."),
      KELVANE_FIELD(SMARTAvailable, "smartAvailable",
                    "\"Available\" when `smartctl -i` says SMART support is available (an NVMe "
                    "drive always is), otherwise \"Not Available\"."),
      KELVANE_FIELD(SMARTEnabled, "smartEnabled",
                    "\"Enabled\" when `smartctl -i` says SMART support is enabled (an NVMe drive "
                    "always is), otherwise \"Disabled\"."),
      KELVANE_FIELD(
          RawReadErrorRate, "rawReadErrorRate",
          "The row of `smartctl -A`'s attribute table whose name is Raw_Read_Error_Rate (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          ReallocatedSectorCt, "reallocatedSectorCt",
          "The row of `smartctl -A`'s attribute table whose name is Reallocated_Sector_Ct (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          SeekErrorRate, "seekErrorRate",
          "The row of `smartctl -A`'s attribute table whose name is Seek_Error_Rate (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          SpinRetryCount, "spinRetryCount",
          "The row of `smartctl -A`'s attribute table whose name is Spin_Retry_Count (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          CommandTimeout, "commandTimeout",
          "The row of `smartctl -A`'s attribute table whose name is Command_Timeout (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          TemperatureCelsius, "temperatureCelsius",
          "The row of `smartctl -A`'s attribute table whose name is Temperature_Celsius (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(HardwareEccRecovered, "hardwareEccRecovered",
                    "The row of `smartctl -A`'s attribute table whose name is "
                    "Hardware_ECC_Recovered (matched without regard to case); all 0 and empty when "
                    "there is none, as on NVMe drives."),
      KELVANE_FIELD(CurrentPendingSector, "currentPendingSector",
                    "The row of `smartctl -A`'s attribute table whose name is "
                    "Current_Pending_Sector (matched without regard to case); all 0 and empty when "
                    "there is none, as on NVMe drives."),
      KELVANE_FIELD(
          OfflineUncorrectable, "offlineUncorrectable",
          "The row of `smartctl -A`'s attribute table whose name is Offline_Uncorrectable (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."),
      KELVANE_FIELD(
          UdmaCrcErrorCount, "udmaCrcErrorCount",
          "The row of `smartctl -A`'s attribute table whose name is UDMA_CRC_Error_Count (matched "
          "without regard to case); all 0 and empty when there is none, as on NVMe drives."))
};

// The list can be shorter than the drive list on disk, since drives that smartctl does not
// identify are left out. Match entries by serial number or device name and not by position.
struct SMARTRaidData {
  std::string PartnerID;
  std::string SiteID;
  std::string ClientID;
  std::string EndpointID;
  std::string CreatedBy;
  // Taken before the drives are queried, so it is not the moment at which a given drive was read.
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  json::List<SMARTRaidDeviceData> SMARTData;  // null when no drive was accepted
  // The four IDs drop out of the answer when empty; the drive list has no such rule, so its key
  // stays, with null when no drive was accepted.
  KELVANE_FIELDS(SMARTRaidData, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID", kOmittedIDText),
                 KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC",
                               "When the route started: UTC, RFC 3339."),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kSmartCreateTimeText),
                 KELVANE_FIELD(SMARTData, "smartData", kSmartDrivesText))
};

}  // namespace kelvane::model
