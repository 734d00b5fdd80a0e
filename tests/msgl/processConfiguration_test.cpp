// The configuration route against a configuration service that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "exception/exception.h"
#include "main/factory.h"
#include "msgl/processPerformance.h"
#include "runtime/util/format.h"
#include "services/configService.h"

namespace kelvane::msgl {
namespace {

using ::testing::HasSubstr;

// Reading the configuration fails with an exception inside another, while writing would succeed
// and is counted. A handler that went on after the failed read would therefore be noticed by the
// count and not by an error.
class failingConfigService final : public services::ConfigService {
 public:
  Result<dal::ConfigMap> GetPerfPluginConfMap() override {
    return Fail(exception::New("ErrPluginService", exception::New("JSONFileNotFound")));
  }
  services::ConfigResult GetPerfPluginConfig() override { return {}; }
  Result<utils::FileLock> LockPerfPluginConf() override { return utils::FileLock{}; }
  Error SetPerfPluginMap(const dal::ConfigMap&) override {
    ++writes;
    return nullptr;
  }
  int writes = 0;
};

// Replaces just the configuration service and keeps it in a member, so the test can read its
// counter after the request.
class testFactory final : public main::factory {
 public:
  std::shared_ptr<services::ConfigService> GetConfigService(
      services::ConfigServiceDependencies&) override {
    return service;
  }
  std::shared_ptr<failingConfigService> service = std::make_shared<failingConfigService>();
};

TEST(ConfigurationRoute, MissingFileIsAListenerErrorAndNothingIsWritten) {
  testFactory deps;
  ProcessPerformance handlers(deps, std::make_shared<model::PerfPluginConfig>());
  const routeRow* row = nullptr;
  for (const auto& candidate : routeTable()) {
    // The address is used after the loop, which relies on routeTable() returning a table that
    // outlives it.
    if (candidate.CrashName == "ProcessConfiguration") row = &candidate;
  }
  ASSERT_NE(row, nullptr);
  plugin::protocol::Request r;
  // The body is well-formed JSON, so the failure comes from reading the stored configuration.
  r.Body = std::make_shared<utils::StringReader>(R"({"maxProcess": 2})");
  auto result = handlers.Handle(r, *row);
  ASSERT_NE(result.err, nullptr);
  EXPECT_EQ(result.response, nullptr);
  EXPECT_EQ(result.err->Error(), "ErrPluginMsgListener");
  // Error() gives only the outermost code; the %+v form also prints the inner errors, each on its
  // own line, which is why the patterns include line feeds.
  std::string text = util::Sprintf("%+v", result.err);
  EXPECT_THAT(text, HasSubstr("\nErrPluginService\n"));
  EXPECT_THAT(text, HasSubstr("\nJSONFileNotFound\n"));
  // Nothing could be read to merge the request into, so a write here would replace the stored
  // settings.
  EXPECT_EQ(deps.service->writes, 0);
}

}  // namespace
}  // namespace kelvane::msgl
