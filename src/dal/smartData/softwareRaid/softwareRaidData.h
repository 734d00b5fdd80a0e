#pragma once
// The two answers built on RaidDataCatalog: the software-RAID state and the reboot count.
#include <memory>

#include "dal/dependencies.h"
#include "json/time.h"
#include "model/softwareRaidData.h"

namespace kelvane::dal::softwareRaid {

// No record (null) and no error when /proc/mdstat is missing or lists no personality.
Result<std::shared_ptr<model::SoftwareRaidData>> GetData(SmartDataDalDependencies& deps);

// No record when neither reboot rule reports a crash at `now`.
Result<std::shared_ptr<model::SoftwareRaidData>> GetRebootData(SmartDataDalDependencies& deps,
                                                               const json::Time& now);

}  // namespace kelvane::dal::softwareRaid
