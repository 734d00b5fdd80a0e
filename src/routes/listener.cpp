#include "routes/listener.h"

#include <algorithm>
#include <chrono>

#include "env/command.h"
#include "exception/exception.h"
#include "plugin/protocol/http/serverHTTP.h"
#include "routes/errorCodes.h"
#include "routes/handlerFrame.h"
#include "runtime/logger/logger.h"
#include "utils/standardIO.h"
#include "utils/transaction.h"

namespace kelvane::routes {
namespace {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;
using plugin::protocol::Response;
using plugin::protocol::Route;

constexpr std::chrono::seconds kLeastAnswerWriteBound{60};

// Renders a response for the debug line only when that line is written.
struct responseText {
  const Response& r;
  std::string String() const {
    return utils::Sprintf("{Headers:%v Status:%d TransactionID:%s}", r.Headers.All(), r.Status,
                          r.TransactionID);
  }
};

// The one place an answer leaves: the reader may be gone (a closed pipe), and then the failure
// is only logged and the run ends normally.
void send(plugin::protocol::http::Server& server, Response& response) {
  if (Error err = server.SendResponse(response)) {
    logger::Get().Error(utils::Transaction(), "Response Failure",
                        "Response failure: Status %d Error %v", response.Status, err);
  }
}

}  // namespace

void SendErrorResponse(plugin::protocol::http::Server& server, int status,
                       std::shared_ptr<plugin::protocol::Response> response,
                       const std::string& transactionID, const Error& err) {
  if (!response) {
    response = std::make_shared<Response>();
    response->Status = 200;
  }
  response->Headers.SetKeyValue("X-Request-Id", transactionID);
  response->TransactionID = transactionID;
  logger::Log& log = logger::Get();
  log.Error(utils::Transaction(), "Response Failure", "Response failure: Status %d", status);
  log.Trace(utils::Transaction(), "Response failure: Status %d Response %v", status,
            responseText{*response});
  response->SetError(status, err);
  send(server, *response);
}

PerformanceListener::PerformanceListener(Wiring& wiring) : wiring_(wiring) {
  auto loaded = wiring_.config->GetPerfPluginConfig();
  cfg_ = loaded.config;
  logger::Config lc;
  lc.LogLevel = cfg_->LogLevel;
  lc.MaxSize = static_cast<int32_t>(cfg_->MaxLogFileSizeInMB);
  lc.MaxBackups = cfg_->OldLogFileToKeep;
  lc.ServiceName = "KELVANE";
  lc.Destination = logger::Destination::STDERR;
  logger::Update(lc);
  env::SetCommandTimeout(cfg_->CommandTimeoutSeconds.value);
  // An agent that never reads the answer must not hold the plug-in for good; one that is merely
  // slow gets at least as long as a program the route runs.
  utils::SetAnswerWriteBound(std::max(env::CommandTimeout(), kLeastAnswerWriteBound));
  logger::Get().Info(utils::Transaction(), "Starting %s", "KELVANE");
}

ProcessResult PerformanceListener::Process(utils::Reader& in, utils::Writer& out) {
  plugin::protocol::http::Server server(in, out);
  std::vector<Route> routes;
  for (const RouteRow& row : RouteTable()) {
    routes.push_back(Route{cfg_->PluginPath.*row.Path, [this, &row](Request& r) {
                             return HandleRoute(r, row, *cfg_, wiring_);
                           }});
  }
  server.RegisterRoutes(std::move(routes));
  auto request = server.ReceiveRequest();
  model::PerformanceContext ctx;
  if (request) ctx = contextOf(**request);
  if (!request) {
    Error err = exception::New(ErrPluginMsgListener, request.error());
    SendErrorResponse(server, 500, nullptr, ctx.TransactionID, err);
    return {ctx, err};
  }
  Request& req = **request;
  if (!req.Route) {
    Error err = errors::New(ErrInvalidPluginPath);
    SendErrorResponse(server, 404, nullptr, ctx.TransactionID, err);
    return {ctx, err};
  }
  HandleResult result = req.Route->Handle(req);
  if (result.err) {
    SendErrorResponse(server, 500, result.response, ctx.TransactionID, result.err);
    return {ctx, result.err};
  }
  if (!result.response) {
    // A handler must answer or fail; keep the one-answer promise all the same.
    Error err = errors::New("route handler returned no response");
    SendErrorResponse(server, 500, nullptr, ctx.TransactionID, err);
    return {ctx, err};
  }
  logger::Get().Debug(ctx.TransactionID, " smart data - %v", responseText{*result.response});
  send(server, *result.response);
  return {ctx, nullptr};
}

}  // namespace kelvane::routes
