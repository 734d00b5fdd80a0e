// The configuration route against a configuration service that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/configService.h"
#include "exception/exception.h"
#include "routes/route.h"
#include "utils/format.h"

namespace kelvane::routes {
namespace {

using ::testing::HasSubstr;

// Reading the map fails while locking and writing report success, so a route that carried on after
// the failed read could reach SetPerfPluginMap and would be counted there.
class failingConfigService final : public config::ConfigService {
 public:
  Result<config::ConfigMap> GetPerfPluginConfMap() override {
    return Fail(exception::New("ErrPluginService", exception::New("JSONFileNotFound")));
  }
  config::ConfigResult GetPerfPluginConfig() override { return {}; }
  Result<utils::FileLock> LockPerfPluginConf() override { return utils::FileLock{}; }
  Error SetPerfPluginMap(const config::ConfigMap&) override {
    ++writes;
    return nullptr;
  }
  int writes = 0;
};

TEST(ConfigurationRoute, MissingFileIsAListenerErrorAndNothingIsWritten) {
  // The test keeps its own shared pointer beside the one in the wiring, so the write count can
  // still be read after the route has run.
  auto service = std::make_shared<failingConfigService>();
  Wiring wiring{collectors::SystemPlatform(), service};
  plugin::protocol::Request r;
  r.Body = std::make_shared<utils::StringReader>(R"({"maxProcess": 2})");
  auto result = HandleRoute(r, RouteOf(&config::PerfPluginPath::Configuration),
                            config::PerfPluginConfig{}, wiring);
  ASSERT_NE(result.err, nullptr);
  EXPECT_EQ(result.response, nullptr);
  EXPECT_EQ(result.err->Error(), "ErrPluginMsgListener");
  // Error() gives the outermost code alone, while "%+v" prints the causes too. The newlines in the
  // matchers demand that each code fills a line of its own.
  std::string text = utils::Sprintf("%+v", result.err);
  EXPECT_THAT(text, HasSubstr("\nErrPluginService\n"));
  EXPECT_THAT(text, HasSubstr("\nJSONFileNotFound\n"));
  EXPECT_EQ(service->writes, 0);
}

}  // namespace
}  // namespace kelvane::routes
