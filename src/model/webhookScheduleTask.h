#pragma once
// The task description the agent sends in the body of a process request.
#include <cstdint>
#include <string>

#include "json/fields.h"

namespace kelvane::model {

struct WebhookScheduleTask {
  std::string SubType;
  std::string Action;
  std::string Webhook;
  int64_t ScheduleTimeoutInSeconds{};
  std::string DataCompressionType;
  KELVANE_FIELDS(WebhookScheduleTask, KELVANE_FIELD(SubType, "subType"),
                 KELVANE_FIELD(Action, "action"), KELVANE_FIELD(Webhook, "webhook"),
                 KELVANE_FIELD(ScheduleTimeoutInSeconds, "scheduleTimeoutInSeconds"),
                 KELVANE_FIELD(DataCompressionType, "dataCompressionType"))
};

}  // namespace kelvane::model
