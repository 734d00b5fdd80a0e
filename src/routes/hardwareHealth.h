#pragma once
// The answers of the hardware health routes: a collector failure wrapped in
// "ErrPluginMsgListener" around "ErrPluginService", nothing to report in the 204 envelope under
// the route's 204 broker path, a record in the 200 envelope under its broker path.
#include "routes/route.h"

namespace kelvane::routes {

HandleResult SensorsAnswer(RouteCall& call);
HandleResult SoftwareRaidAnswer(RouteCall& call);
HandleResult RebootDataAnswer(RouteCall& call);
HandleResult SmartAnswer(RouteCall& call);
HandleResult SmartShortTestAnswer(RouteCall& call);

}  // namespace kelvane::routes
