/*
 * Answers a memory request by getting the memory data access from the dependencies and returning
 * the outcome of its GetMemory, record or error, unchanged.
 */
#include "services/performanceMemoryService.h"

namespace kelvane::services {
namespace {

class performanceMemoryServiceImpl final : public PerformanceMemoryService {
 public:
  explicit performanceMemoryServiceImpl(PerformanceMemoryServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceMemory> Process(const model::PerformanceContext& ctx) override {
    // factory_ plays two parts: it makes the data access and is also the argument that data access
    // is made from.
    return factory_.GetPerformanceMemoryDal(factory_)->GetMemory(ctx);
  }

 private:
  PerformanceMemoryServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceMemoryService>
PerformanceMemoryServiceFactoryImpl::GetPerformanceMemoryService(
    PerformanceMemoryServiceDependencies& deps) const {
  return std::make_shared<performanceMemoryServiceImpl>(deps);
}

}  // namespace kelvane::services
