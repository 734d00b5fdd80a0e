#pragma once
// The data access of the disk and hardware health routes: each operation builds its catalog
// afresh and returns what the catalog collects.
#include <memory>

#include "dal/dependencies.h"
#include "model/smartDataDal.h"

namespace kelvane::dal {

struct SoftwareRaidDalFactoryImpl {
  std::shared_ptr<model::SmartDataDal> GetSmartDal(SmartDataDalDependencies& deps) const;
};

class softwareDataDalLinux final : public model::SmartDataDal {
 public:
  explicit softwareDataDalLinux(SmartDataDalDependencies& deps) : deps_(deps) {}

  Result<std::shared_ptr<model::SoftwareRaidData>> GetData(
      const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::SoftwareRaidData>> GetRebootData(
      const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::Sensors>> GetSensors(const model::PerformanceContext& ctx) override;

 private:
  SmartDataDalDependencies& deps_;
};

}  // namespace kelvane::dal
