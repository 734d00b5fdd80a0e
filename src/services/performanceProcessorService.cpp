/*
 * Collects processor data, either for one index or for all processors, through the processor data
 * access. Both operations pass their outcome through one helper, so their errors reach the caller
 * with the same ErrPluginService code while records stay as they are.
 */
#include "services/performanceProcessorService.h"

#include "dal/performanceProcessorDal.h"
#include "exception/exception.h"
#include "services/errorCodes.h"

namespace kelvane::services {
namespace {

// Takes the result by value, so a successful one is moved out again instead of being copied.
Result<model::PerformanceProcessors> wrapped(Result<model::PerformanceProcessors> r) {
  if (!r) return Fail(exception::New(ErrPluginService, r.error()));
  return r;
}

class performanceProcessorServiceImpl final : public PerformanceProcessorService {
 public:
  explicit performanceProcessorServiceImpl(PerformanceProcessorServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceProcessors> GetProcessorByIndex(
      int32_t index, const model::PerformanceContext& ctx) override {
    // The index is handed on as given; no range is applied at this level.
    return wrapped(dal::PerformanceProcessorDalFactoryImpl{}
                       .GetPerformanceProcessorDal(factory_)
                       ->GetProcessorByIndex(index, ctx));
  }

  Result<model::PerformanceProcessors> Process(const model::PerformanceContext& ctx) override {
    return wrapped(dal::PerformanceProcessorDalFactoryImpl{}
                       .GetPerformanceProcessorDal(factory_)
                       ->GetProcessors(ctx));
  }

 private:
  PerformanceProcessorServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceProcessorService>
PerformanceProcessorServiceFactoryImpl::GetPerformanceProcessorService(
    PerformanceProcessorServiceDependencies& deps) const {
  return std::make_shared<performanceProcessorServiceImpl>(deps);
}

}  // namespace kelvane::services
