#pragma once
// The data access the disk and hardware health routes share.
#include <memory>

#include "exception/error.h"
#include "model/performanceContext.h"
#include "model/sensors.h"
#include "model/softwareRaidData.h"

namespace kelvane::model {

// A null record with no error means there is nothing to report.
class SmartDataDal {
 public:
  virtual ~SmartDataDal() = default;
  // The software-RAID state.
  virtual Result<std::shared_ptr<SoftwareRaidData>> GetData(const PerformanceContext& ctx) = 0;
  virtual Result<std::shared_ptr<SoftwareRaidData>> GetRebootData(
      const PerformanceContext& ctx) = 0;
  virtual Result<std::shared_ptr<Sensors>> GetSensors(const PerformanceContext& ctx) = 0;
};

}  // namespace kelvane::model
