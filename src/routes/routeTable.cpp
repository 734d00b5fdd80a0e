#include "collectors/routeList.h"
#include "routes/answers.h"
#include "routes/handlerFrame.h"
#include "routes/hardwareHealth.h"
#include "routes/route.h"

namespace kelvane::routes {

std::string RouteCall::BrokerPath() const { return cfg.BrokerPath(std::string(row.BrokerKey)); }
std::string RouteCall::NilBrokerPath() const {
  return cfg.BrokerPath(std::string(row.NilBrokerKey));
}

namespace {

constexpr RouteRow rowOf(std::string config::PerfPluginPath::*path,
                         const collectors::RouteLine& line, AnswerFunction answer) {
  return {path, line.brokerKey, line.nilBrokerKey, line.crashName, answer};
}

}  // namespace

std::span<const RouteRow> RouteTable() {
#define KELVANE_ROUTE_ROW(member, answer, ...) \
  rowOf(&config::PerfPluginPath::member, collectors::RouteLine __VA_ARGS__, &answer),
  static constexpr RouteRow table[] = {KELVANE_ROUTES(KELVANE_ROUTE_ROW)};
#undef KELVANE_ROUTE_ROW
  return table;
}

const RouteRow& RouteOf(std::string config::PerfPluginPath::*member) {
  for (const RouteRow& row : RouteTable()) {
    // Compares which configuration member the row names, not the path text stored in it.
    if (row.Path == member) return row;
  }
  throw exception::Fault("no route keeps its path there");
}

HandleResult HandleRoute(Request& r, const RouteRow& row, const config::PerfPluginConfig& cfg,
                         Wiring& wiring) {
  return handlerFrame(row.CrashName, [&] {
    // Built inside the lambda, so reading the context also runs within the frame.
    RouteCall call{r, row, cfg, wiring, contextOf(r)};
    return row.Answer(call);
  });
}

}  // namespace kelvane::routes
