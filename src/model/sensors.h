/*
 * Carries the result of one `sensors` run as three nested records: the answer holds a list of
 * chips, and each chip holds a list of its readings. Readings stay as text from the tool instead
 * of numbers, so units, signs and spacing reach the receiver as printed. SmartDataDal::GetSensors
 * hands the outer record over by shared pointer, and a null pointer there means nothing to report,
 * which is a different state from a record whose chip list is null.
 */
#pragma once
// The sensors answer: every hardware monitoring chip with its temperature and core readings.
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

struct SensorInfoType {
  std::string Name;
  // A consumer has to strip the trailing blanks and the unit before it can compare this as a
  // number.
  std::string TempVol;
  std::string Range;
  // The receiver matches this exact spelling, so correcting it here would change the contract.
  std::string AlarmStatus;
  KELVANE_FIELDS(
      SensorInfoType,
      KELVANE_FIELD(Name, "@typeName",
                    "The reading's label as `sensors` prints it, e.g. \"Core 0\" or \"temp1\"."),
      KELVANE_FIELD(TempVol, "@tempVol",
                    "The reading as `sensors` prints it, sign and unit included, up to its limits, "
                    "e.g. \"+45.0°C  \": text, not trimmed."),
      KELVANE_FIELD(Range, "@range",
                    "The limits in parentheses as `sensors` prints them, e.g. \"(high = +80.0°C, "
                    "crit = +100.0°C)\"; empty unless there is exactly one such part."),
      KELVANE_FIELD(AlarmStatus, "@alarmStatus",
                    "\"ALARAM\" (the receiving side's spelling) when `sensors` marks the reading "
                    "with ALARM; otherwise empty."))
};

struct SensorsInfo {
  std::string Name;
  std::string Adapter;
  // A chip with fans or voltages alone still keeps its entry in the answer, with this list null.
  json::List<SensorInfoType> Type;
  KELVANE_FIELDS(
      SensorsInfo,
      KELVANE_FIELD(Name, "sensorName",
                    "The chip as `sensors` names it, e.g. \"coretemp-isa-0000\"."),
      KELVANE_FIELD(
          Adapter, "adapter",
          "The chip's Adapter line of `sensors`, e.g. \"ISA adapter\"; empty when missing."),
      KELVANE_FIELD(Type, "type",
                    "Every reading of the chip in degrees Celsius (temperatures and cores; "
                    "voltages, fans and the like are left out); null when it has none."))
};

struct Sensors {
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string EndpointID;
  json::Time LastAccessedDateUTC;
  // Takes the same clock reading as LastAccessedDateUTC; a second reading would make the two
  // differ.
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  json::List<SensorsInfo> Info;
  KELVANE_FIELDS(
      Sensors, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(ClientID, "clientID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(SiteID, "siteID", kOmittedIDText),
      KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID", kOmittedIDText),
      KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC",
                    "When the route ran `sensors`: UTC, RFC 3339."),
      KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", "The same instant as lastAccessedDateUTC."),
      KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
      KELVANE_FIELD(Info, "sensorsInfo",
                    "Every chip `sensors` prints, in its order; null when it prints none."))
};

}  // namespace kelvane::model
