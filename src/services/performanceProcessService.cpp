/*
 * Collects process data under the plugin configuration: each call asks the configuration service
 * for it, hands it to the process data access and returns the outcome of GetProcess unchanged.
 */
#include "services/performanceProcessService.h"

#include "dal/performanceProcessDal.h"
#include "services/configService.h"

namespace kelvane::services {
namespace {

class performanceProcessServiceImpl final : public PerformanceProcessService {
 public:
  explicit performanceProcessServiceImpl(PerformanceProcessServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceProcesses> Process(const model::PerformanceContext& ctx) override {
    // A configuration that failed to load still comes with its defaults.
    auto cfg = factory_.GetConfigService(factory_)->GetPerfPluginConfig().config;
    // Only the config member was taken above, so a load error neither stops the collection nor
    // reaches the caller. cfg is moved because it is not used again here.
    return dal::PerformanceProcessDalFactoryImpl{}
        .GetPerformanceProcessDal(factory_, std::move(cfg))
        ->GetProcess(ctx);
  }

 private:
  PerformanceProcessServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceProcessService>
PerformanceProcessServiceFactoryImpl::GetPerformanceProcessService(
    PerformanceProcessServiceDependencies& deps) const {
  return std::make_shared<performanceProcessServiceImpl>(deps);
}

}  // namespace kelvane::services
