#pragma once
// The task description in a process request's body: base64 text of a JSON document.
#include <string_view>

#include "exception/error.h"
#include "model/webhookScheduleTask.h"
#include "plugin/protocol/request.h"
#include "runtime/logger/log.h"

namespace kelvane::routes {

// Reads and decodes the request body; a failure past a missing body is logged here.
Result<model::WebhookScheduleTask> getTaskInput(const plugin::protocol::Request& r,
                                                logger::Log& log);

// Decodes standard base64 ("=" padding required, CR and LF skipped anywhere) and reads the JSON
// document into target; keys the record does not know are ignored.
Error transformTaskInput(std::string_view text, model::WebhookScheduleTask& target);

}  // namespace kelvane::routes
