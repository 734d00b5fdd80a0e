/*
 * Creates the SMART data access, which keeps a reference to the caller's dependencies.
 */
#include "dal/smartData/softwareDataDalLinux.h"

namespace kelvane::dal {

std::shared_ptr<model::SmartDataDal> SoftwareRaidDalFactoryImpl::GetSmartDal(
    SmartDataDalDependencies& deps) const {
  return std::make_shared<softwareDataDalLinux>(deps);
}

}  // namespace kelvane::dal
