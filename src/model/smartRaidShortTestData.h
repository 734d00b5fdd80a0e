/*
 * Reports the outcome of a short self-test per drive, combining identity from `smartctl -i`, the
 * verdict of `-H`, the attribute table of `-A` and the newest log entry of `-l selftest`. The log
 * entry is taken after the test ends or the wait expires, so the rest of a drive's record does not
 * prove that the test finished. Unlike the health answer with its ten fixed slots, this one
 * carries the attribute table as a list of named rows.
 */
#pragma once
// The SMART short self-test answer: per listed drive its identity, the newest self-test log
// entry after the wait, every attribute row and the overall health verdict.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"
#include "model/smartAttributeTexts.h"

namespace kelvane::model {

// One entry of a drive's self-test log.
struct SMARTShortTestResults {
  // smartctl numbers its self-test log from the newest entry, which is why the newest one is "1"
  // and the number does not grow from test to test.
  std::string Number;
  std::string Description;
  std::string Status;
  // The share of the test still to run, not the share done: "00%" means that nothing was left.
  std::string Remaining;
  // Hours of drive operation and not a date; comparing it with the drive's current power-on hours
  // shows how old the entry is.
  std::string LifeTime;
  // Text because "-" stands for no failing block, which a numeric field could not tell from block
  // 0.
  std::string LbaOfFirstError;
  KELVANE_FIELDS(
      SMARTShortTestResults,
      KELVANE_FIELD(Number, "number",
                    "The Num column of the newest entry of `smartctl -l selftest`: \"1\"."),
      KELVANE_FIELD(Description, "description",
                    "The Test_Description column, e.g. \"Short offline\"."),
      KELVANE_FIELD(Status, "status", "The Status column, e.g. \"Completed without error\"."),
      KELVANE_FIELD(Remaining, "remaining",
                    "The Remaining column with its percent sign, e.g. \"00%\"."),
      KELVANE_FIELD(LifeTime, "lifeTime",
                    "The LifeTime(hours) column: the drive's power-on hours at the test."),
      KELVANE_FIELD(LbaOfFirstError, "lbaOfFirstError",
                    "The LBA_of_first_error column: the first failing block address, or \"-\"."))
};

// One row of a drive's attribute table, with its name.
struct SMARTShortTestAttributeValues {
  // A row exists here because the table has it, so there is no 0 for a missing attribute as in
  // SMARTValues.
  int32_t ID{};
  // Needed because rows sit in a list: in the health answer the slot itself says which attribute
  // it is, while here a reader has to search by this name or by ID.
  std::string Name;
  std::string Flag;
  int32_t Value{};
  int32_t Worst{};
  int32_t Threshold{};
  std::string Stype;
  std::string Updated;
  std::string WhenFailed;
  std::string RawValue;
  KELVANE_FIELDS(
      SMARTShortTestAttributeValues, KELVANE_FIELD(ID, "id", "The ID# column, e.g. 194."),
      KELVANE_FIELD(Name, "name", "The ATTRIBUTE_NAME column, e.g. \"Temperature_Celsius\"."),
      KELVANE_FIELD(Flag, "flag", kSmartFlagText), KELVANE_FIELD(Value, "value", kSmartValueText),
      KELVANE_FIELD(Worst, "worst", kSmartWorstText),
      KELVANE_FIELD(Threshold, "threshold", kSmartThresholdText),
      KELVANE_FIELD(Stype, "type", kSmartTypeText),
      KELVANE_FIELD(Updated, "updated", kSmartUpdatedText),
      KELVANE_FIELD(WhenFailed, "whenFailed", kSmartWhenFailedText),
      KELVANE_FIELD(RawValue, "rawValue", kSmartRawValueText))
};

struct SMARTRaidShortTestDeviceData {
  std::string DeviceType;
  std::string DeviceName;
  std::string SerialNumber;
  std::string DeviceModel;
  std::string FirmwareVersion;
  // The drive's own assessment from `smartctl -H`. It is a separate source from the exit-status
  // verdict of the health answer, so the two can disagree for one drive.
  std::string HealthStatus;
  std::string SMARTAvailable;
  std::string SMARTEnabled;
  // When the wait runs out first, this need not be a finished result of the requested test; read
  // Status and Remaining before relying on it. Its key is all lower case, unlike its neighbours,
  // and readers depend on that form.
  SMARTShortTestResults SMARTTestResults;
  // An attribute the drive lacks is simply absent from the list, with no zeroed row in its place.
  json::List<SMARTShortTestAttributeValues> SMARTAttributes;  // null when none
  KELVANE_FIELDS(
      SMARTRaidShortTestDeviceData,
      KELVANE_FIELD(DeviceType, "deviceType",
                    "The device type after -d in the drive's line of the drive list, e.g. \"sat\" "
                    "or \"nvme\"; empty without -d."),
      KELVANE_FIELD(DeviceName, "deviceName",
                    "The device of the drive's line of the drive list, e.g. \"/dev/sda\"."),
      KELVANE_FIELD(
          SerialNumber, "serialNumber",
          "The Serial Number of `smartctl -i`; never empty (a drive without one is left out)."),
      KELVANE_FIELD(DeviceModel, "deviceModel",
                    "The Device Model of `smartctl -i`; empty when missing."),
      KELVANE_FIELD(FirmwareVersion, "firmwareVersion",
                    "The Firmware Version of `smartctl -i`; empty when missing."),
      KELVANE_FIELD(HealthStatus, "healthStatus",
                    "The overall-health self-assessment result of `smartctl -H`, e.g. \"PASSED\"; "
                    "empty when missing."),
      KELVANE_FIELD(SMARTAvailable, "smartAvailable",
                    "\"Available\" when `smartctl -i` says SMART support is available (an NVMe "
                    "drive always is), otherwise \"Not Available\"."),
      KELVANE_FIELD(SMARTEnabled, "smartEnabled",
                    "\"Enabled\" when `smartctl -i` says SMART support is enabled (an NVMe drive "
                    "always is), otherwise \"Disabled\"."),
      KELVANE_FIELD(SMARTTestResults, "smarttestresults",
                    "The newest entry of the drive's self-test log once the test has ended or the "
                    "wait has run out."),
      KELVANE_FIELD(
          SMARTAttributes, "smartAttributes",
          "Every row of `smartctl -A`'s attribute table, in order; null when there is none."))
};

struct SMARTRaidShortTestData {
  std::string PartnerID;
  std::string SiteID;
  std::string ClientID;
  std::string EndpointID;
  std::string CreatedBy;
  // Precedes the tests, so the log entries and attributes below can be later than this by the
  // whole waiting time.
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  json::List<SMARTRaidShortTestDeviceData> SMARTShortTestData;  // null when none
  KELVANE_FIELDS(SMARTRaidShortTestData,
                 KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID", kOmittedIDText),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID", kOmittedIDText),
                 KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC",
                               "When the route started, before any test: UTC, RFC 3339."),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kSmartCreateTimeText),
                 KELVANE_FIELD(SMARTShortTestData, "smartShortTestData", kSmartDrivesText))
};

}  // namespace kelvane::model
