#include "main/factory.h"

#include "dal/configDal.h"
#include "dal/perfCToggle/performanceCounterToggleDal.h"
#include "dal/perfCounter/perfCounterDal.h"
#include "dal/perfRepair/performanceCounterRepairDal.h"
#include "dal/performanceDal.h"
#include "dal/performanceMemoryDal.h"
#include "dal/performanceNetworkDal.h"
#include "dal/performanceProcessorDal.h"
#include "dal/performanceStorageDal.h"
#include "json/factoryJSON.h"
#include "msgl/processPerformance.h"
#include "plugin/protocol/http/serverHTTPFactory.h"
#include "pluginUtils/standardIO.h"

namespace kelvane::main {

std::shared_ptr<dal::ConfigDal> factory::GetConfigDal(dal::ConfigDalDependencies& deps) {
  return dal::ConfigDalFactoryImpl{}.GetConfigDal(deps);
}
std::shared_ptr<services::ConfigService> factory::GetConfigService(
    services::ConfigServiceDependencies& deps) {
  return services::ConfigServiceFactoryImpl{}.GetConfigService(deps);
}
std::shared_ptr<json::DeserializerJSON> factory::GetDeserializerJSON() {
  return json::FactoryJSONImpl{}.GetDeserializerJSON();
}
std::shared_ptr<env::Env> factory::GetEnv() { return env::FactoryEnvImpl{}.GetEnv(); }
std::shared_ptr<procParser::Parser> factory::GetParser() {
  return procParser::ParserFactoryImpl{}.GetParser();
}
std::shared_ptr<model::PerfCounterCfgDal> factory::GetPerfCounterCfgDal(
    dal::PerfCounterCfgDalDependencies& deps) {
  return dal::perfCounter::PerfCounterCfgDalFactoryImpl{}.GetPerfCounterCfgDal(deps);
}
std::shared_ptr<services::PerfCounterCfgService> factory::GetPerfCounterCfgService(
    services::PerfCounterCfgServiceDependencies& deps) {
  return services::PerfCounterCfgServiceFactoryImpl{}.GetPerfCounterCfgService(deps);
}
std::shared_ptr<model::PerformanceCounterRepairDal> factory::GetPerformanceCounterRepairDal() {
  return std::make_shared<dal::perfRepair::performanceCounterRepairDalLinux>();
}
std::shared_ptr<services::PerformanceCounterRepairService>
factory::GetPerformanceCounterRepairService(
    services::PerformanceCounterRepairServiceDependencies& deps) {
  return services::PerformanceCounterRepairServiceFactoryImpl{}.GetPerformanceCounterRepairService(
      deps);
}
std::shared_ptr<model::PerformanceCounterToggleDal> factory::GetPerformanceCounterToggleDal() {
  return std::make_shared<dal::perfCToggle::performanceCounterToggleDalLinux>();
}
std::shared_ptr<services::PerformanceCounterToggleService>
factory::GetPerformanceCounterToggleService(
    services::PerformanceCounterToggleServiceDependencies& deps) {
  return services::PerformanceCounterToggleServiceFactoryImpl{}.GetPerformanceCounterToggleService(
      deps);
}
std::shared_ptr<model::PerformanceDal> factory::GetPerformanceDal(
    dal::PerformanceDalDependencies& deps) {
  return dal::PerformanceDalFactoryImpl{}.GetPerformanceDal(deps);
}
std::shared_ptr<model::PerformanceGenericPerfCounterDal>
factory::GetPerformanceGenericPerfCounterDal() {
  return dal::perfCounter::GenericPerfCounterDalFactoryImpl{}.GetPerformanceGenericPerfCounterDal();
}
std::shared_ptr<services::PerformanceGenericPerfCounterService>
factory::GetPerformanceGenericPerfCounterService(
    services::PerformanceGenericPerfCounterServiceDependencies& deps) {
  return services::PerformanceGenericPerfCounterServiceFactoryImpl{}
      .GetPerformanceGenericPerfCounterService(deps);
}
std::shared_ptr<model::PerformanceMemoryDal> factory::GetPerformanceMemoryDal(
    dal::PerformanceMemoryDalDependencies& deps) {
  return dal::PerformanceMemoryDalFactoryImpl{}.GetPerformanceMemoryDal(deps);
}
std::shared_ptr<services::PerformanceMemoryService> factory::GetPerformanceMemoryService(
    services::PerformanceMemoryServiceDependencies& deps) {
  return services::PerformanceMemoryServiceFactoryImpl{}.GetPerformanceMemoryService(deps);
}
std::shared_ptr<model::PerformanceNetworkDal> factory::GetPerformanceNetworkDal(
    dal::PerformanceNetworkDalDependencies& deps) {
  return dal::PerformanceNetworkDalFactoryImpl{}.GetPerformanceNetworkDal(deps);
}
std::shared_ptr<services::PerformanceNetworkService> factory::GetPerformanceNetworkService(
    services::PerformanceNetworkServiceDependencies& deps) {
  return services::PerformanceNetworkServiceFactoryImpl{}.GetPerformanceNetworkService(deps);
}
std::shared_ptr<model::PerformanceProcessorDal> factory::GetPerformanceProcessorDal(
    dal::PerformanceProcessorDalDependencies& deps) {
  return dal::PerformanceProcessorDalFactoryImpl{}.GetPerformanceProcessorDal(deps);
}
std::shared_ptr<services::PerformanceProcessorService> factory::GetPerformanceProcessorService(
    services::PerformanceProcessorServiceDependencies& deps) {
  return services::PerformanceProcessorServiceFactoryImpl{}.GetPerformanceProcessorService(deps);
}
std::shared_ptr<model::PerformanceStorageDal> factory::GetPerformanceStorageDal(
    dal::PerformanceStorageDalDependencies& deps) {
  return dal::PerformanceStorageDalFactoryImpl{}.GetPerformanceStorageDal(deps);
}
std::shared_ptr<services::PerformanceStorageService> factory::GetPerformanceStorageService(
    services::PerformanceStorageServiceDependencies& deps) {
  return services::PerformanceStorageServiceFactoryImpl{}.GetPerformanceStorageService(deps);
}
std::shared_ptr<model::ProcessPerformance> factory::GetProcessPerformance(
    msgl::PerformanceServiceDependencies& deps,
    std::shared_ptr<const model::PerfPluginConfig> cfg) {
  return msgl::ProcessPerformanceFactoryImpl{}.GetProcessPerformance(deps, std::move(cfg));
}
model::Reader& factory::GetReader() { return pluginUtils::StandardIOReaderImpl{}.GetReader(); }
std::shared_ptr<json::SerializerJSON> factory::GetSerializerJSON() {
  return json::FactoryJSONImpl{}.GetSerializerJSON();
}
std::unique_ptr<plugin::protocol::Server> factory::GetServer(model::Reader& in,
                                                             model::Writer& out) {
  return plugin::protocol::http::ServerHTTPFactory{}.GetServer(in, out);
}
clar::ServiceInit& factory::GetServiceInit() {
  return clar::ServiceInitFactoryImpl{}.GetServiceInit();
}
model::Writer& factory::GetWriter() { return pluginUtils::StandardIOWriterImpl{}.GetWriter(); }

}  // namespace kelvane::main
