#pragma once
// The service of the disk and hardware health routes: hands each call to the shared data
// access and wraps its failures in "ErrPluginService".
#include <memory>

#include "exception/exception.h"
#include "model/smartDataDal.h"
#include "services/dependencies.h"
#include "services/errorCodes.h"

namespace kelvane::services {

using SmartDataServiceDependencies = ServiceDependencies;

// A null record with no error means there is nothing to report.
class SmartDataService {
 public:
  virtual ~SmartDataService() = default;
  virtual Result<std::shared_ptr<model::SoftwareRaidData>> GetRebootData(
      const model::PerformanceContext& ctx) = 0;
  virtual Result<std::shared_ptr<model::Sensors>> GetSensors(
      const model::PerformanceContext& ctx) = 0;
  virtual Result<std::shared_ptr<model::SMARTRaidData>> GetSmartRaid(
      const model::PerformanceContext& ctx) = 0;
  virtual Result<std::shared_ptr<model::SMARTRaidShortTestData>> GetSmartRaidShortTest(
      const model::PerformanceContext& ctx) = 0;
  // The software-RAID state.
  virtual Result<std::shared_ptr<model::SoftwareRaidData>> Process(
      const model::PerformanceContext& ctx) = 0;
};

class SmartDataServiceImpl final : public SmartDataService {
 public:
  explicit SmartDataServiceImpl(SmartDataServiceDependencies& deps) : deps_(deps) {}

  Result<std::shared_ptr<model::SoftwareRaidData>> GetRebootData(
      const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::Sensors>> GetSensors(const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::SMARTRaidData>> GetSmartRaid(
      const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::SMARTRaidShortTestData>> GetSmartRaidShortTest(
      const model::PerformanceContext& ctx) override;
  Result<std::shared_ptr<model::SoftwareRaidData>> Process(
      const model::PerformanceContext& ctx) override;

 private:
  // A fresh data access over the service's own dependencies.
  std::shared_ptr<model::SmartDataDal> smartDal();

  // The record as it came, also an absent one; an error wrapped in "ErrPluginService".
  template <class T>
  static Result<T> passUp(Result<T> result) {
    if (!result) return Fail(exception::New(ErrPluginService, result.error()));
    return result;
  }

  SmartDataServiceDependencies& deps_;
};

struct SmartDataServiceFactoryImpl {
  std::shared_ptr<SmartDataService> GetSmartDataService(SmartDataServiceDependencies& deps) const;
};

}  // namespace kelvane::services
