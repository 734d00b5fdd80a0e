#pragma once
// The dependency factory: stateless, it builds every component on request and implements every
// layer's dependency interface.
#include "msgl/dependencies.h"

namespace kelvane::main {

class factory : public msgl::PerformanceServiceDependencies {
 public:
  std::shared_ptr<dal::ConfigDal> GetConfigDal(dal::ConfigDalDependencies& deps) override;
  std::shared_ptr<services::ConfigService> GetConfigService(
      services::ConfigServiceDependencies& deps) override;
  std::shared_ptr<json::DeserializerJSON> GetDeserializerJSON() override;
  std::shared_ptr<env::Env> GetEnv() override;
  std::shared_ptr<procParser::Parser> GetParser() override;
  std::shared_ptr<model::PerfCounterCfgDal> GetPerfCounterCfgDal(
      dal::PerfCounterCfgDalDependencies& deps) override;
  std::shared_ptr<services::PerfCounterCfgService> GetPerfCounterCfgService(
      services::PerfCounterCfgServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceCounterRepairDal> GetPerformanceCounterRepairDal() override;
  std::shared_ptr<services::PerformanceCounterRepairService> GetPerformanceCounterRepairService(
      services::PerformanceCounterRepairServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceCounterToggleDal> GetPerformanceCounterToggleDal() override;
  std::shared_ptr<services::PerformanceCounterToggleService> GetPerformanceCounterToggleService(
      services::PerformanceCounterToggleServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceDal> GetPerformanceDal(
      dal::PerformanceDalDependencies& deps) override;
  std::shared_ptr<model::PerformanceGenericPerfCounterDal> GetPerformanceGenericPerfCounterDal()
      override;
  std::shared_ptr<services::PerformanceGenericPerfCounterService>
  GetPerformanceGenericPerfCounterService(
      services::PerformanceGenericPerfCounterServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceMemoryDal> GetPerformanceMemoryDal(
      dal::PerformanceMemoryDalDependencies& deps) override;
  std::shared_ptr<services::PerformanceMemoryService> GetPerformanceMemoryService(
      services::PerformanceMemoryServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceNetworkDal> GetPerformanceNetworkDal(
      dal::PerformanceNetworkDalDependencies& deps) override;
  std::shared_ptr<services::PerformanceNetworkService> GetPerformanceNetworkService(
      services::PerformanceNetworkServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceProcessorDal> GetPerformanceProcessorDal(
      dal::PerformanceProcessorDalDependencies& deps) override;
  std::shared_ptr<services::PerformanceProcessorService> GetPerformanceProcessorService(
      services::PerformanceProcessorServiceDependencies& deps) override;
  std::shared_ptr<model::PerformanceStorageDal> GetPerformanceStorageDal(
      dal::PerformanceStorageDalDependencies& deps) override;
  std::shared_ptr<services::PerformanceStorageService> GetPerformanceStorageService(
      services::PerformanceStorageServiceDependencies& deps) override;
  std::shared_ptr<model::ProcessPerformance> GetProcessPerformance(
      msgl::PerformanceServiceDependencies& deps,
      std::shared_ptr<const model::PerfPluginConfig> cfg) override;
  model::Reader& GetReader() override;
  std::shared_ptr<json::SerializerJSON> GetSerializerJSON() override;
  std::unique_ptr<plugin::protocol::Server> GetServer(model::Reader& in,
                                                      model::Writer& out) override;
  clar::ServiceInit& GetServiceInit() override;
  model::Writer& GetWriter() override;
};

}  // namespace kelvane::main
