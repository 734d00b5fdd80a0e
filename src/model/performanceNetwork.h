#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

struct PerformanceNetworkInterface {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  std::string Type;
  int64_t ReceivedBytes{};
  int64_t TransmittedBytes{};
  int64_t TXQueueLength{};
  int64_t RXQueueLength{};
  int64_t ReceivedBytesPerSec{};
  int64_t TransmittedBytesPerSec{};
  int64_t TotalBytesPerSec{};
  KELVANE_FIELDS(PerformanceNetworkInterface, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Type, "type"),
                 KELVANE_FIELD(ReceivedBytes, "receivedBytes"),
                 KELVANE_FIELD(TransmittedBytes, "transmittedBytes"),
                 KELVANE_FIELD(TXQueueLength, "txQueueLength"),
                 KELVANE_FIELD(RXQueueLength, "rxQueueLength"),
                 KELVANE_FIELD(ReceivedBytesPerSec, "receivedBytesPerSec"),
                 KELVANE_FIELD(TransmittedBytesPerSec, "transmittedBytesPerSec"),
                 KELVANE_FIELD(TotalBytesPerSec, "totalBytesPerSec"))
};

struct PerformanceNetwork {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  std::string Type;
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  json::List<PerformanceNetworkInterface> Interface;
  KELVANE_FIELDS(PerformanceNetwork, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Type, "type"),
                 KELVANE_FIELD(EndpointID, "endpointID"), KELVANE_FIELD(PartnerID, "partnerID"),
                 KELVANE_FIELD(ClientID, "clientID"), KELVANE_FIELD(SiteID, "siteID"),
                 KELVANE_FIELD(Interface, "interface"))
};

}  // namespace kelvane::model
