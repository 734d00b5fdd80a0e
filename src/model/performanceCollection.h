#pragma once
// The all-in-one answer and its system record.
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/pagingFiles.h"
#include "model/performanceMemory.h"
#include "model/performanceNetwork.h"
#include "model/performanceProcess.h"
#include "model/performanceProcessor.h"
#include "model/performanceStorage.h"

namespace kelvane::model {

struct PerformanceSystem {
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  uint64_t SystemUpTime{};
  KELVANE_FIELDS(PerformanceSystem, KELVANE_FIELD(EndpointID, "endpointID"),
                 KELVANE_FIELD(PartnerID, "partnerID"), KELVANE_FIELD(ClientID, "clientID"),
                 KELVANE_FIELD(SiteID, "siteID"), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(SystemUpTime, "systemUpTime"))
};

struct PerformanceCollection {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  std::string Name;
  std::string Type;
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  json::List<PerformanceProcessors> Processors;
  json::List<PerformanceMemory> Memory;
  json::List<PerformanceStorages> Storages;
  json::List<PerformanceNetwork> Network;
  json::List<PerformanceProcesses> Processes;
  PagingFiles PagingFile;
  PerformanceSystem System;
  KELVANE_FIELDS(PerformanceCollection, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(Type, "type"), KELVANE_FIELD(EndpointID, "endpointID"),
                 KELVANE_FIELD(PartnerID, "partnerID"), KELVANE_FIELD(ClientID, "clientID"),
                 KELVANE_FIELD(SiteID, "siteID"), KELVANE_FIELD(Processors, "processors"),
                 KELVANE_FIELD(Memory, "memory"), KELVANE_FIELD(Storages, "storages"),
                 KELVANE_FIELD(Network, "network"), KELVANE_FIELD(Processes, "processes"),
                 KELVANE_FIELD(PagingFile, "pagingfile"), KELVANE_FIELD(System, "system"))
};

}  // namespace kelvane::model
