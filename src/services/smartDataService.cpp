/*
 * Makes the shared service and the data access that its operations go through, both over the same
 * dependencies, which must outlive the service.
 */
#include "services/smartDataService.h"

#include "dal/smartData/softwareDataDalLinux.h"

namespace kelvane::services {

std::shared_ptr<model::SmartDataDal> SmartDataServiceImpl::smartDal() {
  return dal::SoftwareRaidDalFactoryImpl{}.GetSmartDal(deps_);
}

std::shared_ptr<SmartDataService> SmartDataServiceFactoryImpl::GetSmartDataService(
    SmartDataServiceDependencies& deps) const {
  return std::make_shared<SmartDataServiceImpl>(deps);
}

}  // namespace kelvane::services
