/*
 * Holds the paging-file answer as plain records that are listed for JSON but stay at their
 * defaults on this platform. PagingFiles is the answer: it has a PagingMetric of its own and a
 * list of PagingFile entries with one metric each. The performance collection embeds the same
 * answer as a member.
 */
#pragma once
#include <string>

#include "json/fields.h"
#include "json/time.h"
#include "model/recordHead.h"

namespace kelvane::model {

struct PagingMetric {
  float PercentUsage{};
  float PercentPeakUsage{};
  KELVANE_FIELDS(
      PagingMetric,
      KELVANE_FIELD(PercentUsage, "percentUsage",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(PercentPeakUsage, "percentPeakUsage",
                    "Always empty, 0 or the zero time: this platform has no paging files."))
};

struct PagingFile {
  std::string Name;
  PagingMetric Metric;
  KELVANE_FIELDS(
      PagingFile,
      KELVANE_FIELD(Name, "name",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(Metric, "metric",
                    "Always empty, 0 or the zero time: this platform has no paging files."))
};

// Declares name, creation time and creator itself: ListHead would add a type key and put the
// endpoint keys last, while here they come first.
struct PagingFiles : EndpointIDs {
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  PagingMetric Metric;
  // Shares its name with the struct, which C++ allows only while the struct has no user-declared
  // constructor.
  json::List<PagingFile> PagingFiles;
  KELVANE_FIELDS(
      PagingFiles, KELVANE_FIELDS_OF(EndpointIDs),
      KELVANE_FIELD(Name, "name",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(CreateTimeUTC, "createTimeUTC",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(CreatedBy, "createdBy",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(Metric, "metric",
                    "Always empty, 0 or the zero time: this platform has no paging files."),
      KELVANE_FIELD(PagingFiles, "pagingFiles", "Always null: this platform has no paging files."))
};

}  // namespace kelvane::model
