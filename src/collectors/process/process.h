#pragma once
#include "collectors/platform.h"
#include "model/performanceProcess.h"

namespace kelvane::collectors {

// Every process from one ps run, with its open handles and private memory; no limit from the
// configuration applies.
Result<model::PerformanceProcesses> CollectProcesses(const Platform& platform);

}  // namespace kelvane::collectors
