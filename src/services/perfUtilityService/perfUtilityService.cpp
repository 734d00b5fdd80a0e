#include "services/perfUtilityService/perfUtilityService.h"

#include "exception/exception.h"
#include "runtime/logger/logger.h"
#include "services/configService.h"
#include "utils/transaction.h"

namespace kelvane::services {
namespace {

class performanceCounterToggleServiceImpl final : public PerformanceCounterToggleService {
 public:
  explicit performanceCounterToggleServiceImpl(PerformanceCounterToggleServiceDependencies& f)
      : factory_(f), log_(logger::Get()) {}

  Error TogglePerfCounterProcess(const model::PerformanceContext& ctx) override {
    auto loaded = factory_.GetConfigService(factory_)->GetPerfPluginConfig();
    if (loaded.err) {
      log_.Error(utils::Transaction(), "Unable to Parse Data", "Error While Reading Config File ");
      return loaded.err;
    }
    const auto& ops = loaded.config->PerformanceCounterOperation;
    if (Error err = factory_.GetPerformanceCounterToggleDal()->TogglePerfCounter(
            ctx, ops ? *ops : model::CounterOperations{})) {
      return exception::New("ErrPluginService", err);
    }
    return nullptr;
  }

 private:
  PerformanceCounterToggleServiceDependencies& factory_;
  logger::Log& log_;
};

class performanceCounterRepairServiceImpl final : public PerformanceCounterRepairService {
 public:
  explicit performanceCounterRepairServiceImpl(PerformanceCounterRepairServiceDependencies& f)
      : factory_(f) {}

  Error Process(const model::PerformanceContext& ctx) override {
    if (Error err = factory_.GetPerformanceCounterRepairDal()->CounterRepair(ctx)) {
      return exception::New("ErrPluginService", err);
    }
    return nullptr;
  }

 private:
  PerformanceCounterRepairServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceCounterToggleService>
PerformanceCounterToggleServiceFactoryImpl::GetPerformanceCounterToggleService(
    PerformanceCounterToggleServiceDependencies& deps) const {
  return std::make_shared<performanceCounterToggleServiceImpl>(deps);
}

std::shared_ptr<PerformanceCounterRepairService>
PerformanceCounterRepairServiceFactoryImpl::GetPerformanceCounterRepairService(
    PerformanceCounterRepairServiceDependencies& deps) const {
  return std::make_shared<performanceCounterRepairServiceImpl>(deps);
}

}  // namespace kelvane::services
