#include "routes/taskInput.h"

#include "json/decode.h"
#include "json/deserializerJSON.h"
#include "procParser/splitLines.h"
#include "utils/base64.h"
#include "utils/transaction.h"

namespace kelvane::routes {

Result<model::WebhookScheduleTask> getTaskInput(const plugin::protocol::Request& r,
                                                logger::Log& log) {
  // Checked before the dereference below.
  if (!r.Body) return Fail(errors::New("get task input received request body as nil"));
  auto body = utils::ReadAll(*r.Body);
  if (!body) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "getTaskInput failed as error occur while read request body : *%v", body.error());
    return Fail(body.error());
  }
  model::WebhookScheduleTask task;
  if (Error err = transformTaskInput(*body, task)) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "Error occur while transforming task input body : *%v", err);
    return Fail(err);
  }
  return task;
}

Error transformTaskInput(std::string_view text, model::WebhookScheduleTask& target) {
  if (procParser::TrimSpace(text).empty()) {
    return errors::New("transforming empty task input message is invalid operation");
  }
  auto decoded = utils::Base64Decode(text);
  if (!decoded) return decoded.error();
  utils::StringReader in(std::move(*decoded));
  return json::Deserialize(&target, in);
}

}  // namespace kelvane::routes
