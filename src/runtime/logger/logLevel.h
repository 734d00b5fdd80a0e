#pragma once
// The logger's levels and outputs are vocabulary shared with the configuration record.
#include "model/logLevel.h"

namespace kelvane::logger {

using model::Destination;
using model::kFormatJSON;
using model::kFormatText;
using model::LogFormat;
using model::LogLevel;

}  // namespace kelvane::logger
