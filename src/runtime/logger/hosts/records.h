#pragma once
// For hosts other than the plug-in, which does not select it: the records of a
// JSON line besides its event: who wrote it and which request it belongs to.
#include <string>
#include <string_view>

#include "runtime/logger/hosts/event.h"
#include "runtime/logger/hosts/recordField.h"

namespace kelvane::context {
class Context;
}

namespace kelvane::logger {

struct Host {
  std::string Name;

  KELVANE_FIELDS(Host, KELVANE_LOG_FIELD(Name, "HostName", "HostName"))
};

struct Service {
  std::string Name;
  std::string Version;
  std::string Owner;
  std::string BuildNumber;
  std::string CommitSHA;
  std::string BuildVersion;
  std::string Environment;

  KELVANE_FIELDS(Service, KELVANE_LOG_FIELD(Name, "Name", "Name"),
                 KELVANE_LOG_FIELD(Version, "Version", "Version"),
                 KELVANE_LOG_FIELD(Owner, "Owner", "Owner"),
                 KELVANE_LOG_FIELD(BuildNumber, "BuildNumber", "BuildNumber"),
                 KELVANE_LOG_FIELD(CommitSHA, "CommitId", "CommitId"),
                 KELVANE_LOG_FIELD(BuildVersion, "BuildVersion", "BuildVersion"),
                 KELVANE_LOG_FIELD(Environment, "Environment", "Environment"))
};

// The identifiers of the request a line belongs to. The JSON line spells them "...Id" and
// writes the request id last.
struct Resource {
  std::string ClientID;
  std::string PartnerID;
  std::string CorrelationID;
  std::string RequestID;
  std::string UserID;
  std::string CompanyID;
  std::string SiteID;
  std::string AgentID;
  std::string EndpointID;

  KELVANE_FIELDS(Resource, KELVANE_LOG_FIELD(ClientID, "ClientId", "ClientID"),
                 KELVANE_LOG_FIELD(PartnerID, "PartnerId", "PartnerID"),
                 KELVANE_LOG_FIELD(CorrelationID, "CorrelationId", "CorrelationID"),
                 KELVANE_LOG_FIELD(RequestID, "RequestId", "RequestID", Last),
                 KELVANE_LOG_FIELD(UserID, "UserId", "UserID"),
                 KELVANE_LOG_FIELD(CompanyID, "CompanyId", "CompanyID"),
                 KELVANE_LOG_FIELD(SiteID, "SiteId", "SiteID"),
                 KELVANE_LOG_FIELD(AgentID, "AgentId", "AgentID"),
                 KELVANE_LOG_FIELD(EndpointID, "EndpointId", "EndpointID"))
};

// The resource of a line: the identifiers ctx carries, its transaction id as the correlation id,
// or the given transaction when it carries none.
Resource ResourceFor(const context::Context& ctx, std::string_view transaction);

struct LogContent {
  logger::Event Event;
  logger::Resource Resource;

  KELVANE_FIELDS(LogContent, KELVANE_LOG_FIELD(Event, "Event", "Event"),
                 KELVANE_LOG_FIELD(Resource, "Resource", "Resource"))
};

}  // namespace kelvane::logger
