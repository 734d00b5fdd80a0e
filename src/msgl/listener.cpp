/*
 * Runs one request from start to answer. The factory loads the configuration, applies it to the
 * logger and the command timeout, then builds the listener. Process obtains the server, registers
 * the routes, receives one request and passes it to the matched route's handler. Each outcome ends
 * in one attempt to send, either directly or through SendErrorResponse, and the caller gets the
 * context and the error.
 */
#include "msgl/listener.h"

#include "env/command.h"
#include "exception/exception.h"
#include "msgl/errorCodes.h"
#include "msgl/handlerFrame.h"
#include "msgl/processPerformance.h"
#include "msgl/routeTable.h"
#include "runtime/logger/logger.h"
#include "services/configService.h"
#include "utils/transaction.h"

namespace kelvane::msgl {
namespace {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;
using plugin::protocol::Response;
using plugin::protocol::Route;

// Renders a response for the debug line only when that line is written.
struct responseText {
  // A reference, so this object must not outlive the response it prints.
  const Response& r;
  std::string String() const {
    return util::Sprintf("{Headers:%v Status:%d TransactionID:%s}", r.Headers.All(), r.Status,
                         r.TransactionID);
  }
};

// The one place an answer leaves: the reader may be gone (a closed pipe), and then the failure
// is only logged and the run ends normally.
void send(plugin::protocol::Server& server, Response& response) {
  // The failure is not passed back, so Process reports the handler's outcome even when the answer
  // never arrived.
  if (Error err = server.SendResponse(response)) {
    logger::Get().Error(utils::Transaction(), "Response Failure",
                        "Response failure: Status %d Error %v", response.Status, err);
  }
}

class processPerformanceImpl final : public PerformanceListener {
 public:
  // The dependencies are kept by reference and must outlive the listener; the configuration is
  // shared.
  processPerformanceImpl(PerformanceServiceDependencies& deps,
                         std::shared_ptr<const model::PerfPluginConfig> cfg)
      : dependencies_(deps), cfg_(std::move(cfg)), log_(logger::Get()) {}

  ProcessResult Process() override {
    server_ = dependencies_.GetServer(dependencies_.GetReader(), dependencies_.GetWriter());
    // Routes must be registered before the request is received, so that it can be matched to one.
    registerRoutes();
    auto request = server_->ReceiveRequest();
    // Stays empty when receiving fails, so that error answer goes out with an empty transaction
    // id.
    model::PerformanceContext ctx;
    if (request) ctx = contextOf(**request);
    if (!request) {
      Error err = exception::New(ErrPluginMsgListener, request.error());
      SendErrorResponse(*server_, 500, nullptr, ctx.TransactionID, err);
      return {ctx, err};
    }
    Request& req = **request;
    // A null route means the request's path matched no registered route.
    if (!req.Route) {
      Error err = errors::New(ErrInvalidPluginPath);
      SendErrorResponse(*server_, 404, nullptr, ctx.TransactionID, err);
      return {ctx, err};
    }
    HandleResult result = req.Route->Handle(req);
    // The error is checked before the response because a handler may return both; the response is
    // then reused for the error answer.
    if (result.err) {
      SendErrorResponse(*server_, 500, result.response, ctx.TransactionID, result.err);
      return {ctx, result.err};
    }
    if (!result.response) {
      // A handler must answer or fail; keep the one-answer promise all the same.
      Error err = errors::New("route handler returned no response");
      SendErrorResponse(*server_, 500, nullptr, ctx.TransactionID, err);
      return {ctx, err};
    }
    log_.Debug(ctx.TransactionID, " smart data - %v", responseText{*result.response});
    send(*server_, *result.response);
    return {ctx, nullptr};
  }

 private:
  void registerRoutes() {
    auto handlers = std::make_shared<ProcessPerformance>(dependencies_, cfg_);
    std::vector<std::shared_ptr<Route>> routes;
    // The closures keep a reference to their table row, so the rows must live as long as the
    // routes. The handler object is shared by all of them.
    for (const routeRow& row : routeTable()) {
      routes.push_back(
          std::make_shared<Route>(Route{cfg_->PluginPath.*row.Path, [handlers, &row](Request& r) {
                                          return handlers->Handle(r, row);
                                        }}));
    }
    server_->RegisterRoutes(std::move(routes));
  }

  // Null until Process creates it, so registerRoutes must not run earlier.
  std::unique_ptr<plugin::protocol::Server> server_;
  PerformanceServiceDependencies& dependencies_;
  std::shared_ptr<const model::PerfPluginConfig> cfg_;
  logger::Log& log_;
};

}  // namespace

void SendErrorResponse(plugin::protocol::Server& server, int status,
                       std::shared_ptr<plugin::protocol::Response> response,
                       const std::string& transactionID, const Error& err) {
  // The 200 is only a starting value; the real status is handed to SetError below.
  if (!response) {
    response = std::make_shared<Response>();
    response->Status = 200;
  }
  response->Headers.SetKeyValue("X-Request-Id", transactionID);
  response->TransactionID = transactionID;
  logger::Log& log = logger::Get();
  log.Error(utils::Transaction(), "Response Failure", "Response failure: Status %d", status);
  // Logged before SetError, so a 404 without a response is traced as status 404 next to a response
  // text that still says Status:200.
  log.Trace(utils::Transaction(), "Response failure: Status %d Response %v", status,
            responseText{*response});
  response->SetError(status, err);
  send(server, *response);
}

std::unique_ptr<PerformanceListener> PerformanceListenerFactory::GetPerformanceListener(
    PerformanceServiceDependencies& deps) const {
  auto loaded = deps.GetConfigService(deps)->GetPerfPluginConfig();
  logger::Config lc;
  lc.LogLevel = loaded.config->LogLevel;
  lc.MaxSize = static_cast<int32_t>(loaded.config->MaxLogFileSizeInMB);
  lc.MaxBackups = loaded.config->OldLogFileToKeep;
  lc.ServiceName = "KELVANE";
  lc.Destination = logger::Destination::STDERR;
  // Applied before the first log line below, so that line already follows the configured level and
  // goes to standard error.
  logger::Update(lc);
  env::SetCommandTimeout(loaded.config->CommandTimeoutSeconds.value);
  logger::Get().Info(utils::Transaction(), "Starting %s", "KELVANE");
  return std::make_unique<processPerformanceImpl>(deps, loaded.config);
}

}  // namespace kelvane::msgl
