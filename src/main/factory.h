/*
 * Lets a single object stand in for the dependency interfaces that the layers ask for, so the
 * wiring is chosen in one place. Each getter overrides a virtual of the base, so a signature
 * changed on one side alone fails to compile.
 */
#pragma once
// The dependency factory: stateless, it builds every component on request and implements every
// layer's dependency interface.
#include "msgl/dependencies.h"

namespace kelvane::main {

class factory : public msgl::PerformanceServiceDependencies {
 public:
  std::shared_ptr<dal::ConfigDal> GetConfigDal(dal::ConfigDalDependencies& deps) override;
  std::shared_ptr<services::ConfigService> GetConfigService(
      services::ServiceDependencies& deps) override;
  std::shared_ptr<json::DeserializerJSON> GetDeserializerJSON() override;
  std::shared_ptr<env::Env> GetEnv() override;
  std::shared_ptr<procParser::Parser> GetParser() override;
  std::shared_ptr<model::PerformanceDal> GetPerformanceDal(
      dal::PerformanceDalDependencies& deps) override;
  // A reference hands over no ownership: the caller must not delete the reader, nor the writer or
  // ServiceInit below.
  utils::Reader& GetReader() override;
  std::shared_ptr<json::SerializerJSON> GetSerializerJSON() override;
  std::unique_ptr<plugin::protocol::Server> GetServer(utils::Reader& in,
                                                      utils::Writer& out) override;
  clar::ServiceInit& GetServiceInit() override;
  utils::Writer& GetWriter() override;
};

}  // namespace kelvane::main
