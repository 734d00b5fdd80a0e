#pragma once
// For hosts other than the plug-in, which does not select it: the request context that
// a request's code hands down so that the log lines it causes name the request they belong to.
#include <memory>
#include <string>

namespace kelvane::context {

// The identifiers of a request, carried by a context. Every field has its initialiser, so a
// designated initialiser names only the identifiers at hand.
struct contextData {
  std::string PartnerID{};
  std::string UserID{};
  std::string CompanyID{};
  std::string SiteID{};
  std::string EndpointID{};
  std::string AgentID{};
  std::string ClientID{};
  std::string TransactionID{};
  std::string RequestID{};
};

// An immutable context; copies share what they carry. The default context carries nothing.
class Context {
 public:
  Context() = default;
  // A context that carries data.
  explicit Context(contextData data)
      : data_(std::make_shared<const contextData>(std::move(data))) {}

 private:
  friend const contextData& GetData(const Context& ctx);

  std::shared_ptr<const contextData> data_;  // null: carries nothing
};

// The data ctx carries; a context without any carries an empty record.
const contextData& GetData(const Context& ctx);

}  // namespace kelvane::context
