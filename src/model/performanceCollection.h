/*
 * Gathers the answers about the separate resources into one record. Whole answers sit inside it,
 * so a processor, memory, storage or network entry brings its own head with its own creation time
 * and name. Those four are lists, so that a missing answer leaves an empty list, whereas the
 * paging-file and system records are plain members and are there even with nothing to report.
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

// Spells out its head fields because the endpoint keys lead here and there is no type key, unlike
// in ListHead.
struct PerformanceSystem : EndpointIDs {
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  uint64_t SystemUpTime{};
  KELVANE_FIELDS(
      PerformanceSystem, KELVANE_FIELDS_OF(EndpointIDs),
      KELVANE_FIELD(Name, "name",
                    "Always empty, 0 or the zero time: this platform reports no system data."),
      KELVANE_FIELD(CreateTimeUTC, "createTimeUTC",
                    "Always empty, 0 or the zero time: this platform reports no system data."),
      KELVANE_FIELD(CreatedBy, "createdBy",
                    "Always empty, 0 or the zero time: this platform reports no system data."),
      KELVANE_FIELD(SystemUpTime, "systemUpTime",
                    "Always empty, 0 or the zero time: this platform reports no system data."))
};

// An empty list does not tell a failed part from a late one, and a reader must test for it before
// taking the first entry.
struct PerformanceCollection : ListHead {
  json::List<PerformanceProcessors> Processors;
  json::List<PerformanceMemory> Memory;
  json::List<PerformanceStorages> Storages;
  json::List<PerformanceNetwork> Network;
  // Null marks a part that is not gathered at all, as against the empty list of a part that
  // failed.
  json::List<PerformanceProcesses> Processes;
  // One record, not a list. Inside this struct the name PagingFile means this member and hides the
  // struct of that name.
  PagingFiles PagingFile;
  PerformanceSystem System;
  KELVANE_FIELDS(PerformanceCollection, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Processors, "processors",
                               "The processor answer, as one entry; an empty list when it failed "
                               "or was not ready within perfCollectionTimeoutSeconds."),
                 KELVANE_FIELD(Memory, "memory",
                               "The memory answer, as one entry; an empty list when it failed or "
                               "was not ready within perfCollectionTimeoutSeconds."),
                 KELVANE_FIELD(Storages, "storages",
                               "The storage answer, as one entry; an empty list when it failed or "
                               "was not ready within perfCollectionTimeoutSeconds."),
                 KELVANE_FIELD(Network, "network",
                               "The network answer, as one entry; an empty list when it failed or "
                               "was not ready within perfCollectionTimeoutSeconds."),
                 KELVANE_FIELD(Processes, "processes",
                               "Always null: the collection leaves processes out."),
                 KELVANE_FIELD(PagingFile, "pagingfile",
                               "The paging-file answer, empty on this platform."),
                 KELVANE_FIELD(System, "system", "The system record, empty on this platform."))
};

}  // namespace kelvane::model
