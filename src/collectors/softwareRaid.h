#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collectors/common/unmeasured.h"
#include "collectors/platform.h"
#include "json/time.h"
#include "model/softwareRaidData.h"
#include "runtime/logger/logger.h"

namespace kelvane::collectors::softwareRaid {

// Whether a member map of /proc/mdstat (the bracketed run of U and _ after an array's member
// counts) marks a member missing or failed with "_".
bool checkSoftwareRAIDErrorState(std::string_view mdstat);

// The software-RAID text of /proc/mdstat, the up-time, and the count of unexpected restarts.

struct stateReader {
  const Platform& platform;
  logger::Log& log;
  unmeasuredFigures unmeasured;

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
  // ExecuteBash's outcome of the script; a failed one, or one that wrote to standard error,
  // leaves the figure unmeasured (logged once per script).
  Result<std::string> runOneLiner(std::string_view figure, const std::string& script);
};

stateReader newStateReader(const Platform& platform);

// The last day (28 to 31) of the time's month in UTC.
int getLastDayOfMonth(const json::Time& t);

}  // namespace kelvane::collectors::softwareRaid

namespace kelvane::collectors {

// The software-RAID state; null when /proc/mdstat is missing or lists no personality.
Result<std::shared_ptr<model::SoftwareRaidData>> CollectSoftwareRaid(const Platform& platform);

// The reboot count at `now`; null when neither reboot rule reports a crash.
Result<std::shared_ptr<model::SoftwareRaidData>> CollectRebootData(
    const Platform& platform, const json::Time& now = json::Time::NowUTC());

}  // namespace kelvane::collectors
