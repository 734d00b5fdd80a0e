// Placeholder until the processor collector lands: every call fails cleanly.
#include "dal/performanceProcessorDal.h"

namespace kelvane::dal {
namespace {
// Holds no state and reads none of its arguments, so one object can serve any number of calls.
class performanceProcessorDal final : public model::PerformanceProcessorDal {
 public:
  Result<model::PerformanceProcessors> GetProcessorByIndex(int32_t,
                                                           const model::PerformanceContext&) override {
    // An error, not an empty list, so that callers cannot mistake this for a machine without
    // processors.
    return Fail(errors::New("route not built yet"));
  }
  Result<model::PerformanceProcessors> GetProcessors(const model::PerformanceContext&) override {
    return Fail(errors::New("route not built yet"));
  }
};
}  // namespace

std::shared_ptr<model::PerformanceProcessorDal>
PerformanceProcessorDalFactoryImpl::GetPerformanceProcessorDal(
    PerformanceProcessorDalDependencies&) const {
  // The dependencies are left unused, so the result does not rely on their lifetime.
  return std::make_shared<performanceProcessorDal>();
}

}  // namespace kelvane::dal
