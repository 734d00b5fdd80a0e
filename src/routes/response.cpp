#include "routes/response.h"

#include "exception/exception.h"
#include "routes/errorCodes.h"

namespace kelvane::routes {
namespace {

std::shared_ptr<Response> envelope(int status, const std::string& brokerPath,
                                   const std::string& persist, const std::string& transactionID) {
  auto r = std::make_shared<Response>();
  r->Headers.SetKeyValue("Content-Type", "text/json");
  // An empty broker path or persist value leaves its header out instead of sending it blank.
  if (!brokerPath.empty()) r->Headers.SetKeyValue("Kavrin-Plugin-Broker-Path", brokerPath);
  if (!persist.empty()) r->Headers.SetKeyValue("Kavrin-Plugin-Persist-Data", persist);
  r->Headers.SetKeyValue("X-Request-Id", transactionID);
  r->TransactionID = transactionID;
  r->Status = status;
  return r;
}

}  // namespace

HandleResult writeResponse(const json::Value& record, const std::string& brokerPath,
                           const std::string& persist, const std::string& transactionID) {
  auto blocks = json::WriteBlocks(record);
  if (!blocks) return {nullptr, exception::New(ErrPluginMsgListener, blocks.error())};
  auto r = envelope(200, brokerPath, persist, transactionID);
  r->Body = std::make_shared<utils::BlocksReader>(std::move(*blocks));
  return {r, nullptr};
}

std::shared_ptr<Response> createResponseBody(std::string body, const std::string& brokerPath,
                                             const std::string& persist,
                                             const std::string& transactionID) {
  auto r = envelope(200, brokerPath, persist, transactionID);
  // The text is moved into a reader the response shares ownership of, so the body outlives this
  // call.
  r->Body = std::make_shared<utils::StringReader>(std::move(body));
  return r;
}

std::shared_ptr<Response> createNilResponseBody(const std::string& brokerPath,
                                                const std::string& persist,
                                                const std::string& transactionID) {
  return envelope(204, brokerPath, persist, transactionID);
}

}  // namespace kelvane::routes
