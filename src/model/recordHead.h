#pragma once
// The fields collected records start with, declared once. A record derives from its head and
// splices the head's fields into its own field list, so its JSON keeps the head's keys in place.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

// The endpoint an answer is about. Collectors leave them empty.
struct EndpointIDs {
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  KELVANE_FIELDS(EndpointIDs, KELVANE_FIELD(EndpointID, "endpointID"),
                 KELVANE_FIELD(PartnerID, "partnerID"), KELVANE_FIELD(ClientID, "clientID"),
                 KELVANE_FIELD(SiteID, "siteID"))
};

// When and by what a collected item was made, its place among its kind, and what it is.
struct ItemHead {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  std::string Type;
  KELVANE_FIELDS(ItemHead, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Type, "type"))
};

// The head of an answer about one kind of resource: the item's head, then the endpoint.
struct RecordHead : ItemHead, EndpointIDs {
  KELVANE_FIELDS(RecordHead, KELVANE_FIELDS_OF(ItemHead), KELVANE_FIELDS_OF(EndpointIDs))
};

// The head of an answer that gathers lists of items: a record head without the index.
struct ListHead : EndpointIDs {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  std::string Name;
  std::string Type;
  KELVANE_FIELDS(ListHead, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(Type, "type"), KELVANE_FIELDS_OF(EndpointIDs))
};

}  // namespace kelvane::model
