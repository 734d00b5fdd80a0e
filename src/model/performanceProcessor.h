/*
 * Describes processor load at three levels: the whole machine, each processor and each core. All
 * three levels embed the same metric struct, so a key such as percentUtil means the same field
 * wherever it occurs. The outer record holds the processors, and each processor holds its cores.
 * Nothing is summed or averaged here, so each level's metric must be filled separately.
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
  // A count kept among the percentages; the 0 to 100 range does not apply to it, nor to the
  // interrupt rate and the queue length below.
  int64_t NumOfProcesses{};
  double PercentIOTime{};
  double PercentIdleTime{};
  double PercentInterruptTime{};
  double PercentSystemTime{};
  double PercentUserTime{};
  double PercentUtil{};
  int64_t InterruptsPerSec{};
  double ProcessorQueueLength{};
  KELVANE_FIELDS(PerformanceProcessorMetric, KELVANE_FIELD(NumOfProcesses, "numOfProcesses"),
                 KELVANE_FIELD(PercentIOTime, "percentIOTime"),
                 KELVANE_FIELD(PercentIdleTime, "percentIdleTime"),
                 KELVANE_FIELD(PercentInterruptTime, "percentInterruptTime"),
                 KELVANE_FIELD(PercentSystemTime, "percentSystemTime"),
                 KELVANE_FIELD(PercentUserTime, "percentUserTime"),
                 KELVANE_FIELD(PercentUtil, "percentUtil"),
                 KELVANE_FIELD(InterruptsPerSec, "interruptsPerSec"),
                 KELVANE_FIELD(ProcessorQueueLength, "processorQueueLength"))
};

// Repeats the item fields rather than deriving from ItemHead, because metric stands between name
// and type in the key order.
struct PerformanceProcessorCore {
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  PerformanceProcessorMetric Metric;
  std::string Type;
  KELVANE_FIELDS(PerformanceProcessorCore, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Metric, "metric"),
                 KELVANE_FIELD(Type, "type"))
};

struct PerformanceProcessor {
  json::List<PerformanceProcessorCore> Cores;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  // Stored apart from the Cores list and not computed from it, so code that fills one must keep
  // the other in step.
  int32_t NumOfCores{};
  PerformanceProcessorMetric Metric;
  // Also present inside Metric. The answer therefore has both processorQueueLength and
  // metric.processorQueueLength, and setting one leaves the other at zero.
  double ProcessorQueueLength{};
  std::string Type;
  KELVANE_FIELDS(PerformanceProcessor, KELVANE_FIELD(Cores, "cores"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(NumOfCores, "numOfCores"),
                 KELVANE_FIELD(Metric, "metric"),
                 KELVANE_FIELD(ProcessorQueueLength, "processorQueueLength"),
                 KELVANE_FIELD(Type, "type"))
};

struct PerformanceProcessors : RecordHead {
  PerformanceProcessorMetric Metric;
  json::List<PerformanceProcessor> CPUs;
  KELVANE_FIELDS(PerformanceProcessors, KELVANE_FIELDS_OF(RecordHead),
                 KELVANE_FIELD(Metric, "metric"), KELVANE_FIELD(CPUs, "cpus"))
};

}  // namespace kelvane::model
