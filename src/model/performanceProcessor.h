/*
 * Describes processor load over the window between two readings of /proc/stat. One metric struct
 * serves three levels: the whole answer, its one processor and that processor's cores. The
 * answer's metric and the processor's both hold the machine's shares, and the answer's adds the
 * process count. Because the readings lie 2 s apart, an answer takes at least that long to make,
 * which counts against the time the performance collection allows for it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

// Percentages are numbers from 0 to 100.
struct PerformanceProcessorMetric {
  // In a processor's or core's metric, 0 means not counted there, not that no process runs.
  int64_t NumOfProcesses{};
  // Cutting drops the further digits without rounding: a third becomes 33.33 and two thirds 66.66,
  // so the shares can add up to slightly less than 100.
  double PercentIOTime{};
  // If the idle column grew by 150 of the window's 200 ticks, this is 75.
  double PercentIdleTime{};
  double PercentInterruptTime{};
  double PercentSystemTime{};
  double PercentUserTime{};
  // Can exceed the sum of the io, interrupt, system and user shares, as it also covers nice and
  // softirq. With user 10, system 5, irq 1, iowait 2, nice 1 and softirq 1 it is 20, while those
  // four shares make 18.
  double PercentUtil{};
  int64_t InterruptsPerSec{};
  double ProcessorQueueLength{};
  KELVANE_FIELDS(PerformanceProcessorMetric,
                 KELVANE_FIELD(NumOfProcesses, "numOfProcesses",
                               "Processes: the lines of `ps -A --no-headers`, in the metric of a "
                               "whole processor answer; 0 in a processor's and a core's."),
                 KELVANE_FIELD(PercentIOTime, "percentIOTime",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: the iowait column."),
                 KELVANE_FIELD(PercentIdleTime, "percentIdleTime",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: the idle column."),
                 KELVANE_FIELD(PercentInterruptTime, "percentInterruptTime",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: the irq column (softirq is not counted)."),
                 KELVANE_FIELD(PercentSystemTime, "percentSystemTime",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: the system column."),
                 KELVANE_FIELD(PercentUserTime, "percentUserTime",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: the user column (nice is not counted)."),
                 KELVANE_FIELD(PercentUtil, "percentUtil",
                               "Percent of the 2 s window between two readings of /proc/stat, cut "
                               "to two decimals: every column but idle, iowait included."),
                 KELVANE_FIELD(InterruptsPerSec, "interruptsPerSec",
                               "Always 0: not measured on this platform."),
                 KELVANE_FIELD(ProcessorQueueLength, "processorQueueLength",
                               "Always 0: not measured on this platform."))
};

// Repeats the head fields because metric comes before type in the JSON; ItemHead would put type
// right after name.
struct PerformanceProcessorCore {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  // A position, not the number in the name: with cpu1 offline, cpu0, cpu2 and cpu3 get 0, 1 and 2.
  // Match cores by Name.
  int32_t Index{};
  std::string Name;
  PerformanceProcessorMetric Metric;
  std::string Type;
  KELVANE_FIELDS(PerformanceProcessorCore,
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kCreateTimeText),
                 KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
                 KELVANE_FIELD(Index, "index",
                               "The core's place among the core lines of /proc/stat, from 0 (0 for "
                               "the one core of a processorIndex answer)."),
                 KELVANE_FIELD(Name, "name", "The core's line of /proc/stat, e.g. \"cpu0\"."),
                 KELVANE_FIELD(Metric, "metric", "The core's shares of the window."),
                 KELVANE_FIELD(Type, "type", "Always \"performanceProcessorCore\"."))
};

// Cannot splice in ItemHead: cores is the first key, and numOfCores and the metric stand between
// name and type.
struct PerformanceProcessor {
  // Check for null before walking it, as no cores means null here and not an empty list.
  json::List<PerformanceProcessorCore> Cores;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  // Counts logical processors: 4 physical cores with 2 threads each give 8.
  int32_t NumOfCores{};
  PerformanceProcessorMetric Metric;
  // Apart from the field of the same name inside Metric; both are listed for JSON, one level
  // apart.
  double ProcessorQueueLength{};
  std::string Type;
  KELVANE_FIELDS(
      PerformanceProcessor,
      KELVANE_FIELD(Cores, "cores",
                    "Every core line of /proc/stat (\"cpu0\", \"cpu1\", ...) in file order, or "
                    "only the core asked for in a processorIndex answer; null when there is none."),
      KELVANE_FIELD(CreateTimeUTC, "createTimeUTC", kCreateTimeText),
      KELVANE_FIELD(CreatedBy, "createdBy", kCreatedByText),
      KELVANE_FIELD(Index, "index", "Always 0."),
      KELVANE_FIELD(Name, "name", "The machine line of /proc/stat: \"cpu\"."),
      KELVANE_FIELD(NumOfCores, "numOfCores",
                    "Cores: the lines of /proc/stat after the machine line, the online cores."),
      KELVANE_FIELD(Metric, "metric", "The machine's shares of the window."),
      KELVANE_FIELD(ProcessorQueueLength, "processorQueueLength",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(Type, "type", "Always \"performanceProcessor\"."))
};

struct PerformanceProcessors : RecordHead {
  PerformanceProcessorMetric Metric;
  // One entry even with several sockets, because the machine line of /proc/stat sums over them.
  json::List<PerformanceProcessor> CPUs;
  KELVANE_FIELDS(PerformanceProcessors, KELVANE_FIELDS_OF(RecordHead),
                 KELVANE_FIELD(Metric, "metric",
                               "The machine's shares of the window, with the number of processes."),
                 KELVANE_FIELD(CPUs, "cpus", "One processor: the machine with its cores."))
};

}  // namespace kelvane::model
