// For hosts other than the plug-in, which does not select it: the records of a JSON line
// (records.h).
#include "runtime/logger/hosts/records.h"

#include "runtime/logger/hosts/context.h"

namespace kelvane::logger {

Resource ResourceFor(const context::Context& ctx, std::string_view transaction) {
  const context::contextData& d = context::GetData(ctx);
  Resource r;
  r.ClientID = d.ClientID;
  r.PartnerID = d.PartnerID;
  r.CorrelationID = d.TransactionID.empty() ? std::string(transaction) : d.TransactionID;
  r.RequestID = d.RequestID;
  r.UserID = d.UserID;
  r.CompanyID = d.CompanyID;
  r.SiteID = d.SiteID;
  r.AgentID = d.AgentID;
  r.EndpointID = d.EndpointID;
  return r;
}

}  // namespace kelvane::logger
