/*
 * Describes the processes of one ps run. PerformanceProcesses is the answer, a ListHead with one
 * PerformanceProcess for each process ps lists; its columns are joined by figures from the
 * process's /proc directory. That directory is read at another moment than ps runs, so a process
 * that ended in between can show 0 there.
 */
#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

using ProcessStatus = std::string;

// Declares the head fields itself: processID stands between name and type in the JSON, and
// ItemHead keeps those two together.
struct PerformanceProcess {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  // Follows the processor share, so a process can have another index in the next answer. ProcessID
  // identifies it while it runs.
  int32_t Index{};
  std::string Name;
  int32_t ProcessID{};
  std::string Type;
  // Processor time divided by age: 30 s used in a life of 120 s gives 25. Several busy threads can
  // take it above 100, and a recent burst hardly shows in an old process.
  double PercentCPUUsage{};
  // A 0 does not prove that nothing is open, since an unreadable directory gives the same value.
  int64_t HandleCount{};
  int64_t ThreadCount{};
  // Private_Clean 120 kB and Private_Dirty 880 kB give 1000 * 1024 = 1024000 bytes.
  int64_t PrivateBytes{};
  std::string UserName;
  int64_t DiskReadBytes{};
  int64_t DiskWriteBytes{};
  int64_t NetSendBytes{};
  int64_t NetReceiveBytes{};
  int64_t WorkingSetBytes{};
  ProcessStatus Status;
  std::string ModulePath;
  KELVANE_FIELDS(
      PerformanceProcess, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kCreateTimeText),
      KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
      KELVANE_FIELD(Index, "index", "The process's place in the list, from 0."),
      KELVANE_FIELD(Name, "name",
                    "The program: the first word of ps's COMMAND column without its directory, or "
                    "a kernel thread's name without its brackets."),
      KELVANE_FIELD(ProcessID, "processID",
                    "The PID column of `ps -eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu`."),
      KELVANE_FIELD(Type, "type", "Always \"performanceProcess\"."),
      KELVANE_FIELD(PercentCPUUsage, "percentCPUUsage",
                    "Percent of one core over the process's lifetime: the %CPU column of ps."),
      KELVANE_FIELD(
          HandleCount, "handleCount",
          "Open file descriptors: the entries of /proc/<pid>/fd (0 when it cannot be read)."),
      KELVANE_FIELD(ThreadCount, "threadCount", "Threads: the NLWP column of ps."),
      KELVANE_FIELD(PrivateBytes, "privateBytes",
                    "Bytes: the Private_ lines of /proc/<pid>/smaps_rollup (smaps where that is "
                    "missing) summed; 0 when it cannot be read."),
      KELVANE_FIELD(UserName, "userName", "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(DiskReadBytes, "diskReadBytes",
                    "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(DiskWriteBytes, "diskWriteBytes",
                    "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(NetSendBytes, "netSendBytes",
                    "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(NetReceiveBytes, "netReceiveBytes",
                    "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(WorkingSetBytes, "workingSetBytes",
                    "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(Status, "status", "Always empty or 0: not collected on this platform."),
      KELVANE_FIELD(ModulePath, "modulePath", "Always empty or 0: not collected on this platform."))
};

struct PerformanceProcesses : ListHead {
  // The first entries are the busiest over their lifetime, not necessarily at this moment.
  json::List<PerformanceProcess> Processes;
  KELVANE_FIELDS(PerformanceProcesses, KELVANE_FIELDS_OF(ListHead),
                 KELVANE_FIELD(Processes, "processes",
                               "Every process ps lists, the highest processor share first."))
};

}  // namespace kelvane::model
