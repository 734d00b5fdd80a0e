#pragma once
// The fields collected records start with, declared once. A record derives from its head and
// splices the head's fields into its own field list, so its JSON keeps the head's keys in place.
#include <cstdint>
#include <string>
#include <string_view>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

// What the fields every kind of answer has hold, for the heads below and for the records that
// declare such fields in an order of their own.
inline constexpr std::string_view kCreateTimeText =
    "When the plug-in made the record: UTC, RFC 3339, to the nanosecond.";
inline constexpr std::string_view kCreatedByText = "Always \"/agent/plugin/performance\".";
inline constexpr std::string_view kEndpointIDText =
    "An identifier of the endpoint, its partner, client or site, for the agent: always empty in "
    "the plug-in's answers.";
inline constexpr std::string_view kOmittedIDText =
    "An identifier of the endpoint, its partner, client or site, for the agent: always empty in "
    "the plug-in's answers, so the key is left out.";

// The endpoint an answer is about. Collectors leave them empty.
struct EndpointIDs {
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  KELVANE_FIELDS(EndpointIDs, KELVANE_FIELD(EndpointID, "endpointID", kEndpointIDText),
                 KELVANE_FIELD(PartnerID, "partnerID", kEndpointIDText),
                 KELVANE_FIELD(ClientID, "clientID", kEndpointIDText),
                 KELVANE_FIELD(SiteID, "siteID", kEndpointIDText))
};

// When and by what a collected item was made, its place among its kind, and what it is.
struct ItemHead {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  std::string Type;
  KELVANE_FIELDS(
      ItemHead, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kCreateTimeText),
      KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
      KELVANE_FIELD(Index, "index",
                    "0 for a whole answer and for a disk; a partition's place among its disk's "
                    "partitions (/proc/diskstats order, from 0); a network interface's kernel "
                    "interface index (0 when unknown; its place in the list, from 0, when "
                    "`ifconfig -a` stands in for /proc/net/dev)."),
      KELVANE_FIELD(
          Name, "name",
          "What the record is about: \"memory\", \"network\" or the machine line of /proc/stat "
          "(\"cpu\") for a whole answer; the kernel name of a disk or partition (/proc/diskstats, "
          "e.g. \"sda1\") or of a network interface (/proc/net/dev, e.g. \"eth0\")."),
      KELVANE_FIELD(Type, "type",
                    "The kind of record: \"performance\" and its name, e.g. \"performanceMemory\", "
                    "\"performanceStoragePartition\", \"performanceNetworkInterface\"."))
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
  KELVANE_FIELDS(
      ListHead, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kCreateTimeText),
      KELVANE_FIELD(CreatedBy, "createdBy",
                    "\"/agent/plugin/performance\" (\"/kavrin/agent/plugin/performance\" in the "
                    "performanceCollection answer)."),
      KELVANE_FIELD(Name, "name", "\"storage\", \"processes\" or \"performanceCollection\"."),
      KELVANE_FIELD(
          Type, "type",
          "\"performanceStorages\", \"performanceProcesses\" or \"performanceCollection\"."),
      KELVANE_FIELDS_OF(EndpointIDs))
};

}  // namespace kelvane::model
