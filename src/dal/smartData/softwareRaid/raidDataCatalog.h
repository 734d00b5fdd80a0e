#pragma once
// The software-RAID text of /proc/mdstat, the up-time, and the count of unexpected restarts.
#include <cstdint>
#include <string>

#include "dal/dependencies.h"
#include "json/time.h"
#include "runtime/logger/logger.h"

namespace kelvane::dal::softwareRaid {

struct RaidDataCatalog {
  SmartDataDalDependencies& deps;
  logger::Log& log;

  // The whole of /proc/mdstat when it lists a RAID personality, else empty; a missing file is
  // no error (it exists only while the kernel supports software RAID).
  Result<std::string> GetData();
  // "uptime -p" without its leading "up".
  Result<std::string> GetUptime();
  // This month's crash count when the machine has been up for less than a day, else (on the
  // last day of now's month, UTC) the count when it is above 10; else 0.
  Result<int32_t> GetRebootCount(const json::Time& now);

  Result<int32_t> getRebootDaily();
  Result<int32_t> getRebootForLastDay(const json::Time& now);
  Result<int32_t> getLastCrashCount();
};

RaidDataCatalog GetCatalog(SmartDataDalDependencies& deps);

// The last day (28 to 31) of the time's month in UTC.
int getLastDayOfMonth(const json::Time& t);

}  // namespace kelvane::dal::softwareRaid
