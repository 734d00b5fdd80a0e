// Placeholder until the network collector lands: every call fails cleanly.
#include "dal/performanceNetworkDal.h"

namespace kelvane::dal {
namespace {
class performanceNetworkDalLinux final : public model::PerformanceNetworkDal {
 public:
  Result<model::PerformanceNetwork> GetNetwork(const model::PerformanceContext&) override {
    return Fail(errors::New("route not built yet"));
  }
};
}  // namespace

std::shared_ptr<model::PerformanceNetworkDal>
PerformanceNetworkDalFactoryImpl::GetPerformanceNetworkDal(
    PerformanceNetworkDalDependencies&) const {
  return std::make_shared<performanceNetworkDalLinux>();
}

}  // namespace kelvane::dal
