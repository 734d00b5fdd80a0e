/*
 * Describes the process answer: a list head for the whole answer and one entry per process with
 * its identity, load and traffic. The outer record uses the head without an index, while each
 * entry carries its own.
 */
#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

using ProcessStatus = std::string;

// Declares the item fields itself instead of deriving from ItemHead, because processID stands
// between name and type. Splicing the head would keep those two keys together and so change the
// key order.
struct PerformanceProcess {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  // The system's id for the process, not to be confused with Index, which is a separate number.
  int32_t ProcessID{};
  std::string Type;
  double PercentCPUUsage{};
  int64_t HandleCount{};
  int64_t ThreadCount{};
  int64_t PrivateBytes{};
  std::string UserName;
  int64_t DiskReadBytes{};
  int64_t DiskWriteBytes{};
  int64_t NetSendBytes{};
  int64_t NetReceiveBytes{};
  int64_t WorkingSetBytes{};
  // The alias is a plain string, so the compiler does not restrict which states can be stored.
  ProcessStatus Status;
  std::string ModulePath;
  KELVANE_FIELDS(PerformanceProcess, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(ProcessID, "processID"),
                 KELVANE_FIELD(Type, "type"), KELVANE_FIELD(PercentCPUUsage, "percentCPUUsage"),
                 KELVANE_FIELD(HandleCount, "handleCount"),
                 KELVANE_FIELD(ThreadCount, "threadCount"),
                 KELVANE_FIELD(PrivateBytes, "privateBytes"), KELVANE_FIELD(UserName, "userName"),
                 KELVANE_FIELD(DiskReadBytes, "diskReadBytes"),
                 KELVANE_FIELD(DiskWriteBytes, "diskWriteBytes"),
                 KELVANE_FIELD(NetSendBytes, "netSendBytes"),
                 KELVANE_FIELD(NetReceiveBytes, "netReceiveBytes"),
                 KELVANE_FIELD(WorkingSetBytes, "workingSetBytes"), KELVANE_FIELD(Status, "status"),
                 KELVANE_FIELD(ModulePath, "modulePath"))
};

struct PerformanceProcesses : ListHead {
  json::List<PerformanceProcess> Processes;
  KELVANE_FIELDS(PerformanceProcesses, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Processes, "processes"))
};

}  // namespace kelvane::model
