// The software-RAID and reboot operations of the shared data access.
#include "dal/smartData/softwareDataDalLinux.h"
#include "dal/smartData/softwareRaid/softwareRaidData.h"

namespace kelvane::dal {

Result<std::shared_ptr<model::SoftwareRaidData>> softwareDataDalLinux::GetData(
    const model::PerformanceContext&) {
  return softwareRaid::GetData(deps_);
}

Result<std::shared_ptr<model::SoftwareRaidData>> softwareDataDalLinux::GetRebootData(
    const model::PerformanceContext&) {
  return softwareRaid::GetRebootData(deps_, json::Time::NowUTC());
}

}  // namespace kelvane::dal
