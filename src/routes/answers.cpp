/*
 * Answers five routes by running a collector or a counter operation and turning its outcome into a
 * HandleResult. When that work fails, the result holds a null response and the error, which some
 * paths wrap in a plugin code first and others pass on as they got it. Success builds an envelope
 * under the route's broker path, or under its nil path when there is no record to send.
 */
#include "routes/answers.h"

#include <cstdint>

#include "collectors/common/parseInt.h"
#include "collectors/counters.h"
#include "collectors/errorCodes.h"
#include "collectors/process/process.h"
#include "collectors/processor.h"
#include "routes/errorCodes.h"
#include "routes/taskInput.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::routes {

// A value that is not a 32-bit decimal never reaches the collector.
HandleResult ProcessorIndexAnswer(RouteCall& call) {
  // A missing "index" has no error of its own: text stays empty and goes through the same parse
  // check as a malformed value.
  auto record = [&]() -> Result<model::PerformanceProcessors> {
    std::string text;
    if (call.request.PathParams) {
      auto it = call.request.PathParams->find("index");
      if (it != call.request.PathParams->end()) text = it->second;
    }
    auto index = collectors::ParseInt64(text);
    // The range is checked on the 64-bit value, before the cast: 4294967296 would otherwise narrow
    // to 0 and ask for the wrong processor.
    if (!index || *index < INT32_MIN || *index > INT32_MAX) {
      return Fail(exception::New(collectors::InvalidProcessorIndex));
    }
    auto processor =
        collectors::CollectProcessor(call.wiring.platform, static_cast<int32_t>(*index));
    if (!processor) {
      // Wrapped twice: ErrPluginService inside marks the collector as the source,
      // ErrPluginMsgListener outside is the code a handler failure carries.
      return Fail(exception::New(ErrPluginMsgListener, serviceError(processor.error())));
    }
    return processor;
  }();
  if (!record) return HandleResult{nullptr, record.error()};
  return writeResponse(*record, call.BrokerPath(), "true", call.ctx.TransactionID);
}

// The task input is read only once the list is there, and its failures cost the agent only the
// two headers.
HandleResult ProcessAnswer(RouteCall& call) {
  auto record = collectors::CollectProcesses(call.wiring.platform);
  if (!record) return HandleResult{nullptr, record.error()};
  auto answer = writeResponse(*record, call.BrokerPath(), "false", call.ctx.TransactionID);
  if (answer.err || !answer.response) return answer;
  logger::Log& log = logger::Get();
  auto task = getTaskInput(call.request, log);
  if (!task) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "getTaskInput failed as error occur while read task input : *%v", task.error());
    return answer;
  }
  answer.response->Headers.SetKeyValue("Content-Webhook", task->Webhook);
  answer.response->Headers.SetKeyValue("Accept-Encoding", task->DataCompressionType);
  return answer;
}

HandleResult GenericCounterAnswer(RouteCall& call) {
  auto cfg = collectors::ReadCounterConfig(call.wiring.platform);
  if (!cfg) return HandleResult{nullptr, cfg.error()};
  auto record = collectors::CollectGenericCounter(*cfg);
  if (!record) return HandleResult{nullptr, record.error()};
  // Success without data is a separate case from failure: the agent gets a nil body and no error.
  if (!*record) {
    logger::Get().Debug(call.ctx.TransactionID, "Generic performance counter data is nil");
    return HandleResult{createNilResponseBody(call.NilBrokerPath(), "true", call.ctx.TransactionID),
                        nullptr};
  }
  return writeResponse(**record, call.BrokerPath(), "true", call.ctx.TransactionID);
}

HandleResult CounterToggleAnswer(RouteCall& call) {
  auto loaded = call.wiring.config->GetPerfPluginConfig();
  if (loaded.err) {
    logger::Get().Error(utils::Transaction(), "Unable to Parse Data",
                        "Error While Reading Config File ");
    return HandleResult{nullptr, loaded.err};
  }
  // Unset operations become a default CounterOperations, so ToggleCounters runs either way.
  const auto& ops = loaded.config->PerformanceCounterOperation;
  if (Error err = collectors::ToggleCounters(ops ? *ops : collectors::CounterOperations{})) {
    return HandleResult{nullptr, serviceError(err)};
  }
  return HandleResult{createNilResponseBody(call.NilBrokerPath(), "true", call.ctx.TransactionID),
                      nullptr};
}

HandleResult CounterRepairAnswer(RouteCall& call) {
  if (Error err = collectors::RepairCounters()) {
    return HandleResult{nullptr, serviceError(err)};
  }
  // A repair yields no data, so an empty string stands in as the record and the answer keeps the
  // normal broker path.
  return writeResponse(std::string(), call.BrokerPath(), "true", call.ctx.TransactionID);
}

}  // namespace kelvane::routes
