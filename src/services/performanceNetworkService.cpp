/*
 * Answers a network request by getting the network data access from the dependencies and passing
 * on the outcome of its GetNetwork without wrapping an error.
 */
#include "services/performanceNetworkService.h"

namespace kelvane::services {
namespace {

class performanceNetworkServiceImpl final : public PerformanceNetworkService {
 public:
  explicit performanceNetworkServiceImpl(PerformanceNetworkServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceNetwork> Process(const model::PerformanceContext& ctx) override {
    // The data access is asked for on each call and not kept in a member, so the service holds
    // nothing but its dependencies.
    return factory_.GetPerformanceNetworkDal(factory_)->GetNetwork(ctx);
  }

 private:
  PerformanceNetworkServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceNetworkService>
PerformanceNetworkServiceFactoryImpl::GetPerformanceNetworkService(
    PerformanceNetworkServiceDependencies& deps) const {
  return std::make_shared<performanceNetworkServiceImpl>(deps);
}

}  // namespace kelvane::services
