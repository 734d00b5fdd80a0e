// The SMART operations of the shared data access.
#include "dal/smartData/raid/smartRaidCatalog.h"
#include "dal/smartData/raid/smartRaidShortTestCatalog.h"
#include "dal/smartData/softwareDataDalLinux.h"

namespace kelvane::dal {

// The catalog is a temporary that borrows deps_ for this one call; the context is not used.
Result<std::shared_ptr<model::SMARTRaidData>> softwareDataDalLinux::GetSmartRaid(
    const model::PerformanceContext&) {
  return raid::GetCatalog(deps_).GetData();
}

// Returns only after the self-test polling has finished, so callers must expect a long wait.
Result<std::shared_ptr<model::SMARTRaidShortTestData>> softwareDataDalLinux::GetSmartRaidShortTest(
    const model::PerformanceContext&) {
  return raid::GetSMARTRaidShortTestCatalog(deps_).GetData();
}

}  // namespace kelvane::dal
