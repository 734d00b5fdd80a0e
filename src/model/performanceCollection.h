/*
 * Gathers the records of the separate performance areas into one answer, so that a single JSON
 * document can carry them together. The areas that have their own collector interface are held as
 * lists, while the paging and system records are held directly.
 */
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
#include "model/recordHead.h"

namespace kelvane::model {

struct PerformanceSystem : EndpointIDs {
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  uint64_t SystemUpTime{};
  KELVANE_FIELDS(PerformanceSystem, KELVANE_FIELDS_OF(EndpointIDs), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(SystemUpTime, "systemUpTime"))
};

struct PerformanceCollection : ListHead {
  json::List<PerformanceProcessors> Processors;
  // PerformanceMemoryDal::GetMemory yields a single record, so one successful reading makes one
  // element here.
  json::List<PerformanceMemory> Memory;
  json::List<PerformanceStorages> Storages;
  json::List<PerformanceNetwork> Network;
  json::List<PerformanceProcesses> Processes;
  // Held by value, as System is, so both exist even when nothing filled them; their creation time
  // is then the zero time in year 1.
  PagingFiles PagingFile;
  PerformanceSystem System;
  KELVANE_FIELDS(PerformanceCollection, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Processors, "processors"), KELVANE_FIELD(Memory, "memory"),
                 KELVANE_FIELD(Storages, "storages"), KELVANE_FIELD(Network, "network"),
                 KELVANE_FIELD(Processes, "processes"), KELVANE_FIELD(PagingFile, "pagingfile"),
                 KELVANE_FIELD(System, "system"))
};

}  // namespace kelvane::model
