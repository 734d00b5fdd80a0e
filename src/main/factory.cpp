/*
 * Forwards each request to the factory of the layer concerned, which is built as a temporary for
 * that one call and keeps nothing between calls. Dependencies are passed on by reference just as
 * the caller gave them. Components come back in smart pointers that carry ownership, while the
 * reader, the writer and the ServiceInit come back as plain references.
 */
#include "main/factory.h"

#include "dal/configDal.h"
#include "dal/performanceDal.h"
#include "json/factoryJSON.h"
#include "plugin/protocol/http/serverHTTPFactory.h"
#include "pluginUtils/standardIO.h"
#include "services/configService.h"

namespace kelvane::main {

std::shared_ptr<dal::ConfigDal> factory::GetConfigDal(dal::ConfigDalDependencies& deps) {
  return dal::ConfigDalFactoryImpl{}.GetConfigDal(deps);
}
std::shared_ptr<services::ConfigService> factory::GetConfigService(
    services::ServiceDependencies& deps) {
  return services::ConfigServiceFactoryImpl{}.GetConfigService(deps);
}
std::shared_ptr<json::DeserializerJSON> factory::GetDeserializerJSON() {
  return json::FactoryJSONImpl{}.GetDeserializerJSON();
}
std::shared_ptr<env::Env> factory::GetEnv() { return env::FactoryEnvImpl{}.GetEnv(); }
std::shared_ptr<procParser::Parser> factory::GetParser() {
  return procParser::ParserFactoryImpl{}.GetParser();
}
std::shared_ptr<model::PerformanceDal> factory::GetPerformanceDal(
    dal::PerformanceDalDependencies& deps) {
  return dal::PerformanceDalFactoryImpl{}.GetPerformanceDal(deps);
}
// The temporary factory is destroyed when this statement ends, so the returned reference is usable
// only if the reader lives outside it. The same holds for GetServiceInit and GetWriter.
utils::Reader& factory::GetReader() { return pluginUtils::StandardIOReaderImpl{}.GetReader(); }
std::shared_ptr<json::SerializerJSON> factory::GetSerializerJSON() {
  return json::FactoryJSONImpl{}.GetSerializerJSON();
}
// The caller becomes the sole owner of the server but keeps responsibility for in and out, which
// are only lent.
std::unique_ptr<plugin::protocol::Server> factory::GetServer(utils::Reader& in,
                                                             utils::Writer& out) {
  return plugin::protocol::http::ServerHTTPFactory{}.GetServer(in, out);
}
clar::ServiceInit& factory::GetServiceInit() {
  return clar::ServiceInitFactoryImpl{}.GetServiceInit();
}
utils::Writer& factory::GetWriter() { return pluginUtils::StandardIOWriterImpl{}.GetWriter(); }

}  // namespace kelvane::main
