#pragma once
// The routes: where each one's path template comes from in the configuration, the broker-path
// key its answers carry, the name its crash error starts with, and its handler. A new route is
// one row here plus its handler.
#include <span>
#include <string>
#include <string_view>

#include "model/perfPluginConfig.h"
#include "plugin/protocol/server.h"

namespace kelvane::msgl {

class ProcessPerformance;
struct routeRow;

using routeHandler = plugin::protocol::HandleResult (ProcessPerformance::*)(
    plugin::protocol::Request&, const routeRow&);

struct routeRow {
  std::string model::PerfPluginPath::*Path;
  const char* BrokerKey;
  std::string_view CrashName;
  routeHandler Handle;
};

// In registration order.
std::span<const routeRow> routeTable();

}  // namespace kelvane::msgl
