// The process route: the process list, plus the two task values the agent wants back in the
// answer's headers. The task input is read only once the list is there, and its failures cost
// the agent only those two headers.
#include "msgl/processPerformance.h"
#include "msgl/taskInput.h"
#include "services/performanceProcessService.h"
#include "utils/transaction.h"

namespace kelvane::msgl {

HandleResult ProcessPerformance::ProcessProcess(Request& r, const routeRow& row) {
  auto ctx = contextOf(r);
  auto record =
      services::PerformanceProcessServiceFactoryImpl{}.GetPerformanceProcessService(dep_)->Process(
          ctx);
  if (!record) return HandleResult{nullptr, record.error()};
  auto answer = writeResponse(dep_, *record, brokerPath(row), "false", ctx.TransactionID);
  if (answer.err || !answer.response) return answer;
  auto task = getTaskInput(r, log_);
  if (!task) {
    log_.Error(utils::Transaction(), "Unable to fetch Data",
               "getTaskInput failed as error occur while read task input : *%v", task.error());
    return answer;
  }
  answer.response->Headers.SetKeyValue("Content-Webhook", task->Webhook);
  answer.response->Headers.SetKeyValue("Accept-Encoding", task->DataCompressionType);
  return answer;
}

}  // namespace kelvane::msgl
