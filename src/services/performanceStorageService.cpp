/*
 * Collects storage data through the storage data access, adding the ErrPluginService code to its
 * errors and leaving its records untouched. The data access is requested on each call; the service
 * itself keeps only its dependencies.
 */
#include "services/performanceStorageService.h"

#include "dal/performanceStorageDal.h"
#include "exception/exception.h"
#include "services/errorCodes.h"

namespace kelvane::services {
namespace {

class performanceStorageServiceImpl final : public PerformanceStorageService {
 public:
  explicit performanceStorageServiceImpl(PerformanceStorageServiceDependencies& factory)
      : factory_(factory) {}

  Result<model::PerformanceStorages> Process(const model::PerformanceContext& ctx) override {
    auto r =
        dal::PerformanceStorageDalFactoryImpl{}.GetPerformanceStorageDal(factory_)->GetStorage(ctx);
    // The original error goes into the new one as its cause, so only the code is added at this
    // level.
    if (!r) return Fail(exception::New(ErrPluginService, r.error()));
    return r;
  }

 private:
  PerformanceStorageServiceDependencies& factory_;
};

}  // namespace

std::shared_ptr<PerformanceStorageService>
PerformanceStorageServiceFactoryImpl::GetPerformanceStorageService(
    PerformanceStorageServiceDependencies& deps) const {
  return std::make_shared<performanceStorageServiceImpl>(deps);
}

}  // namespace kelvane::services
