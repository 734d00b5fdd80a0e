#pragma once
// The sensors answer: every hardware monitoring chip with its temperature and core readings.
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

// The readings are text, so a value can keep its unit or sign as it was read. The JSON keys start
// with "@", unlike those of the enclosing records.
struct SensorInfoType {
  std::string Name;
  std::string TempVol;
  std::string Range;
  std::string AlarmStatus;
  KELVANE_FIELDS(SensorInfoType, KELVANE_FIELD(Name, "@typeName"),
                 KELVANE_FIELD(TempVol, "@tempVol"), KELVANE_FIELD(Range, "@range"),
                 KELVANE_FIELD(AlarmStatus, "@alarmStatus"))
};

struct SensorsInfo {
  std::string Name;
  std::string Adapter;
  // A list despite its singular name and key: one chip can have several readings.
  json::List<SensorInfoType> Type;
  KELVANE_FIELDS(SensorsInfo, KELVANE_FIELD(Name, "sensorName"), KELVANE_FIELD(Adapter, "adapter"),
                 KELVANE_FIELD(Type, "type"))
};

// Lists the endpoint ids itself instead of deriving from EndpointIDs, because here each id is left
// out of the JSON when empty, while the shared head always writes them. The two times and
// CreatedBy are written in every case.
struct Sensors {
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string EndpointID;
  json::Time LastAccessedDateUTC;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  // The key is "sensorsInfo", not the member's name.
  json::List<SensorsInfo> Info;
  KELVANE_FIELDS(Sensors, KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID"),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID"),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID"),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID"),
                 KELVANE_FIELD(LastAccessedDateUTC, "lastAccessedDateUTC"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Info, "sensorsInfo"))
};

}  // namespace kelvane::model
