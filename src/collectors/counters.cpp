/*
 * Loads the counter configuration from the executable's directory; a failed directory lookup or
 * file read is returned as the error, without a partly filled configuration.
 */
#include "collectors/counters.h"

#include "json/decode.h"
#include "json/deserializerJSON.h"

namespace kelvane::collectors {

Result<model::PerformanceCounterConfig> ReadCounterConfig(const Platform& platform) {
  model::PerformanceCounterConfig cfg;
  auto dir = platform.env->GetExeDir();
  if (!dir) return Fail(dir.error());
  if (Error err = json::ReadFile(&cfg, *dir + "/" + kCounterConfigFile)) return Fail(err);
  return cfg;
}

}  // namespace kelvane::collectors
