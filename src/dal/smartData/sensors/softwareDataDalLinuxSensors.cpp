// The sensors operation of the shared data access.
#include "dal/smartData/sensors/sensorsDataCatalog.h"
#include "dal/smartData/softwareDataDalLinux.h"

namespace kelvane::dal {

Result<std::shared_ptr<model::Sensors>> softwareDataDalLinux::GetSensors(
    const model::PerformanceContext&) {
  return sensors::GetCatalog(deps_).GetData();
}

}  // namespace kelvane::dal
