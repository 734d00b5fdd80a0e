/*
 * Turns a JSON value into a byte string with the serializer, which is fetched from the dependency
 * factory on each call. Objects made here keep only a reference to that factory, so it must
 * outlive them.
 */
#include "dal/performanceDal.h"

namespace kelvane::dal {
namespace {

class performanceDalImpl final : public model::PerformanceDal {
 public:
  explicit performanceDalImpl(PerformanceDalDependencies& factory) : factory_(factory) {}

  Result<std::string> SerializeObject(const json::Value& value) override {
    return factory_.GetSerializerJSON()->WriteByteStream(value);
  }

 private:
  PerformanceDalDependencies& factory_;
};

}  // namespace

std::shared_ptr<model::PerformanceDal> PerformanceDalFactoryImpl::GetPerformanceDal(
    PerformanceDalDependencies& deps) const {
  return std::make_shared<performanceDalImpl>(deps);
}

}  // namespace kelvane::dal
