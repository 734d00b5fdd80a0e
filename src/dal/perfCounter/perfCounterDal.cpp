/*
 * Reads the counter configuration from a JSON file in the executable's directory, and supplies a
 * generic counter collector that has no data to give. The configuration is read afresh on each
 * call, and a failure to find the directory or read the file goes back to the caller unchanged.
 */
#include "dal/perfCounter/perfCounterDal.h"

#include "json/decode.h"

namespace kelvane::dal::perfCounter {
namespace {

class perfCounterCfgDalImpl final : public model::PerfCounterCfgDal {
 public:
  explicit perfCounterCfgDalImpl(PerfCounterCfgDalDependencies& factory) : factory_(factory) {}

  Result<model::PerformanceCounterConfig> GetPerfCounterCfg() override {
    model::PerformanceCounterConfig cfg;
    auto dir = factory_.GetEnv()->GetExeDir();
    if (!dir) return Fail(dir.error());
    if (Error err =
            factory_.GetDeserializerJSON()->ReadFile(&cfg, *dir + "/" + kCounterConfigFile)) {
      return Fail(err);
    }
    return cfg;
  }

 private:
  // Not owned: the factory must outlive this object.
  PerfCounterCfgDalDependencies& factory_;
};

class genericPerfCounterDalImpl final : public model::PerformanceGenericPerfCounterDal {
 public:
  Result<std::shared_ptr<model::generic::Performance>> GetGenericPerfCounter(
      const model::PerformanceContext&, const model::PerformanceCounterConfig&) override {
    // A success holding a null pointer, so callers must test the pointer as well as the result
    // before using it.
    return nullptr;
  }
};

}  // namespace

std::shared_ptr<model::PerfCounterCfgDal> PerfCounterCfgDalFactoryImpl::GetPerfCounterCfgDal(
    PerfCounterCfgDalDependencies& deps) const {
  return std::make_shared<perfCounterCfgDalImpl>(deps);
}

std::shared_ptr<model::PerformanceGenericPerfCounterDal>
GenericPerfCounterDalFactoryImpl::GetPerformanceGenericPerfCounterDal() const {
  return std::make_shared<genericPerfCounterDalImpl>();
}

}  // namespace kelvane::dal::perfCounter
