#pragma once
// A route: its row of the route table and what one call of it works with.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "collectors/platform.h"
#include "config/configService.h"
#include "config/perfPluginConfig.h"
#include "model/performanceContext.h"
#include "plugin/protocol/request.h"
#include "plugin/protocol/response.h"

namespace kelvane::routes {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;

// What a run is served with; tests replace parts of it.
struct Wiring {
  collectors::Platform platform;
  std::shared_ptr<config::ConfigService> config;
};

struct RouteRow;

// One call of a route.
struct RouteCall {
  Request& request;
  const RouteRow& row;
  const config::PerfPluginConfig& cfg;
  Wiring& wiring;
  model::PerformanceContext ctx;

  // The broker path of the route's answers with a record, and of its 204 answer.
  std::string BrokerPath() const;
  std::string NilBrokerPath() const;
};

using AnswerFunction = HandleResult (*)(RouteCall&);

// A line of the route list (collectors/routeList.h).
struct RouteRow {
  std::string config::PerfPluginPath::*Path;
  std::string_view BrokerKey;
  std::string_view NilBrokerKey;
  std::string_view CrashName;
  AnswerFunction Answer;
};

// In the order the router tries them.
std::span<const RouteRow> RouteTable();

// The row whose path the configuration keeps in member.
const RouteRow& RouteOf(std::string config::PerfPluginPath::*member);

// Answers the request with the row's route, inside the handler frame.
HandleResult HandleRoute(Request& r, const RouteRow& row, const config::PerfPluginConfig& cfg,
                         Wiring& wiring);

}  // namespace kelvane::routes
