/*
 * Reads the generic performance counters in two steps: the counter configuration is fetched first,
 * then handed with the request context to the counter data access. The counter service gets the
 * configuration through the configuration service rather than from its data access. Each call asks
 * the factories again for what it needs, and a failure at either step ends the call with that
 * step's error.
 */
#include "services/perfCounterService/perfCounterService.h"

#include "dal/perfCounter/perfCounterDal.h"
#include "runtime/logger/logger.h"

namespace kelvane::services {
namespace {

class perfCounterCfgServiceImpl final : public PerfCounterCfgService {
 public:
  explicit perfCounterCfgServiceImpl(PerfCounterCfgServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceCounterConfig> GetPerfCounterConfig() override {
    return dal::perfCounter::PerfCounterCfgDalFactoryImpl{}
        .GetPerfCounterCfgDal(factory_)
        ->GetPerfCounterCfg();
  }

 private:
  // Held by reference, so the dependencies must outlive the service.
  PerfCounterCfgServiceDependencies& factory_;
};

class performanceGenericPerfCounterServiceImpl final : public PerformanceGenericPerfCounterService {
 public:
  explicit performanceGenericPerfCounterServiceImpl(
      PerformanceGenericPerfCounterServiceDependencies& factory)
      : factory_(factory), log_(logger::Get()) {}

  Result<std::shared_ptr<model::generic::Performance>> Process(
      const model::PerformanceContext& ctx) override {
    // The same dependencies object serves the configuration service, so its type must stay
    // convertible to the one that service's factory takes.
    auto cfg = PerfCounterCfgServiceFactoryImpl{}
                   .GetPerfCounterCfgService(factory_)
                   ->GetPerfCounterConfig();
    // Without a configuration the counters are not read at all; the error goes up unwrapped.
    if (!cfg) return Fail(cfg.error());
    auto data = dal::perfCounter::GenericPerfCounterDalFactoryImpl{}
                    .GetPerformanceGenericPerfCounterDal()
                    ->GetGenericPerfCounter(ctx, *cfg);
    if (!data) return Fail(data.error());
    // A null record counts as success: it is noted at debug level and still returned, so callers
    // test the pointer as well as the result.
    if (!*data) log_.Debug(ctx.TransactionID, "Generic performance counter data is nil");
    return data;
  }

 private:
  PerformanceGenericPerfCounterServiceDependencies& factory_;
  logger::Log& log_;
};

}  // namespace

std::shared_ptr<PerfCounterCfgService> PerfCounterCfgServiceFactoryImpl::GetPerfCounterCfgService(
    PerfCounterCfgServiceDependencies& deps) const {
  return std::make_shared<perfCounterCfgServiceImpl>(deps);
}

std::shared_ptr<PerformanceGenericPerfCounterService>
PerformanceGenericPerfCounterServiceFactoryImpl::GetPerformanceGenericPerfCounterService(
    PerformanceGenericPerfCounterServiceDependencies& deps) const {
  return std::make_shared<performanceGenericPerfCounterServiceImpl>(deps);
}

}  // namespace kelvane::services
