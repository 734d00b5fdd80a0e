/*
 * Runs the counter toggle and repair operations; both return a null error on success and wrap a
 * data access failure in ErrPluginService. The toggle first loads the plugin configuration, which
 * supplies the operations to pass on. The repair needs only the request context and keeps no
 * state.
 */
#include "services/perfUtilityService/perfUtilityService.h"

#include "dal/perfCToggle/performanceCounterToggleDal.h"
#include "dal/perfRepair/performanceCounterRepairDal.h"
#include "exception/exception.h"
#include "runtime/logger/logger.h"
#include "services/configService.h"
#include "services/errorCodes.h"
#include "utils/transaction.h"

namespace kelvane::services {
namespace {

class performanceCounterToggleServiceImpl final : public PerformanceCounterToggleService {
 public:
  explicit performanceCounterToggleServiceImpl(PerformanceCounterToggleServiceDependencies& f)
      : factory_(f), log_(logger::Get()) {}

  Error TogglePerfCounterProcess(const model::PerformanceContext& ctx) override {
    auto loaded = factory_.GetConfigService(factory_)->GetPerfPluginConfig();
    // A failed load ends the call before anything is toggled. This error is logged and returned as
    // it came, unlike a data access error, which gets the ErrPluginService code.
    if (loaded.err) {
      log_.Error(utils::Transaction(), "Unable to Parse Data", "Error While Reading Config File ");
      return loaded.err;
    }
    // A reference into the loaded configuration, so loaded has to stay in scope until the call
    // below is done.
    const auto& ops = loaded.config->PerformanceCounterOperation;
    // A configuration without operations does not skip the call: the data access then receives a
    // default-built CounterOperations.
    if (Error err = dal::perfCToggle::performanceCounterToggleDalLinux{}.TogglePerfCounter(
            ctx, ops ? *ops : model::CounterOperations{})) {
      return exception::New(ErrPluginService, err);
    }
    return nullptr;
  }

 private:
  PerformanceCounterToggleServiceDependencies& factory_;
  logger::Log& log_;
};

class performanceCounterRepairServiceImpl final : public PerformanceCounterRepairService {
 public:
  Error Process(const model::PerformanceContext& ctx) override {
    if (Error err = dal::perfRepair::performanceCounterRepairDalLinux{}.CounterRepair(ctx)) {
      return exception::New(ErrPluginService, err);
    }
    return nullptr;
  }
};

}  // namespace

std::shared_ptr<PerformanceCounterToggleService>
PerformanceCounterToggleServiceFactoryImpl::GetPerformanceCounterToggleService(
    PerformanceCounterToggleServiceDependencies& deps) const {
  return std::make_shared<performanceCounterToggleServiceImpl>(deps);
}

std::shared_ptr<PerformanceCounterRepairService>
PerformanceCounterRepairServiceFactoryImpl::GetPerformanceCounterRepairService(
    PerformanceCounterRepairServiceDependencies&) const {
  // The repair service keeps no dependencies, so it sets no demand on how long the caller's object
  // lives.
  return std::make_shared<performanceCounterRepairServiceImpl>();
}

}  // namespace kelvane::services
