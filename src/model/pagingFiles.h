/*
 * Describes paging file usage as one overall metric plus a list with a metric for each file, both
 * of the same type, with the JSON names given beside the members.
 */
#pragma once
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

// Both figures start at 0, so a metric that was never filled looks the same as one that measured
// zero.
struct PagingMetric {
  float PercentUsage{};
  float PercentPeakUsage{};
  KELVANE_FIELDS(PagingMetric, KELVANE_FIELD(PercentUsage, "percentUsage"),
                 KELVANE_FIELD(PercentPeakUsage, "percentPeakUsage"))
};

struct PagingFile {
  std::string Name;
  PagingMetric Metric;
  KELVANE_FIELDS(PagingFile, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Metric, "metric"))
};

struct PagingFiles : EndpointIDs {
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  PagingMetric Metric;
  // Shares the name of its struct, which C++ allows only while the struct declares no constructor
  // of its own.
  json::List<PagingFile> PagingFiles;
  KELVANE_FIELDS(PagingFiles, KELVANE_FIELDS_OF(EndpointIDs), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Metric, "metric"),
                 KELVANE_FIELD(PagingFiles, "pagingFiles"))
};

}  // namespace kelvane::model
