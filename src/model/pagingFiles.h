#pragma once
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model {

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

struct PagingFiles {
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  std::string Name;
  json::Time CreateTimeUTC;
  std::string CreatedBy;
  PagingMetric Metric;
  json::List<PagingFile> PagingFiles;
  KELVANE_FIELDS(PagingFiles, KELVANE_FIELD(EndpointID, "endpointID"),
                 KELVANE_FIELD(PartnerID, "partnerID"), KELVANE_FIELD(ClientID, "clientID"),
                 KELVANE_FIELD(SiteID, "siteID"), KELVANE_FIELD(Name, "name"),
                 KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Metric, "metric"),
                 KELVANE_FIELD(PagingFiles, "pagingFiles"))
};

}  // namespace kelvane::model
