// Placeholder until the storage collector lands: every call fails cleanly.
#include "dal/performanceStorageDal.h"

namespace kelvane::dal {
namespace {
class performanceStorageDal final : public model::PerformanceStorageDal {
 public:
  Result<model::PerformanceStorages> GetStorage(const model::PerformanceContext&) override {
    return Fail(errors::New("route not built yet"));
  }
};
}  // namespace

std::shared_ptr<model::PerformanceStorageDal>
PerformanceStorageDalFactoryImpl::GetPerformanceStorageDal(
    PerformanceStorageDalDependencies&) const {
  return std::make_shared<performanceStorageDal>();
}

}  // namespace kelvane::dal
