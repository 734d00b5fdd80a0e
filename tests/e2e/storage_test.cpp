// The storage route with fake lsblk, df and free first on the search path. /proc/diskstats is
// this machine's own, so a successful answer is checked for its form and for what the fake
// tools decide, never for the machine's disks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kFixtures = KELVANE_FIXTURES;

const std::string kLsblk = R"(#!/bin/sh
case "$*" in
  "-nl -o KNAME,FSTYPE") exec cat ")" +
                           kFixtures + R"(/lsblk-kname-fstype.txt" ;;
  *,TYPE,*) exec cat ")" + kFixtures +
                           R"(/lsblk-type-columns.txt" ;;
esac
echo "lsblk: unexpected arguments: $*" >&2
exit 1
)";

const std::string kFailingLsblk = R"(#!/bin/sh
echo "lsblk: failed to access sysfs directory: /sys/dev/block" >&2
exit 32
)";

const std::string kDf = R"(#!/bin/sh
F=")" + kFixtures + R"("
case "$2" in
  /dev/sda1) exec cat "$F/df-boot-1000-used-3000-available.txt" ;;
  /dev/dm-0) exec cat "$F/df-mapper-root.txt" ;;
  /dev/nvme0n1p1) exec cat "$F/df-nvme-data.txt" ;;
  /dev/md0) exec cat "$F/df-md-srv.txt" ;;
esac
exec cat "$F/df-device-node-devtmpfs.txt"
)";

const std::string kFree = "#!/bin/sh\nexec cat \"" + kFixtures + "/free-k.txt\"\n";

// Mount points the fake lsblk gives its mounted devices.
const std::map<std::string, std::string> kMounted = {
    {"loop0", "/snap/core18/2128"}, {"sda1", "/boot"}, {"sda3", "[SWAP]"},
    {"nvme0n1p1", "/data"},         {"md0", "/srv"},   {"dm-0", "/"},
};

std::set<std::string> diskstatsNames() {
  std::ifstream in("/proc/diskstats");
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string major, minor, name;
    if (fields >> major >> minor >> name) names.insert(name);
  }
  return names;
}

class StorageRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("cfg.json", R"({"logLevel":"debug"})");
    install("df", kDf);
    install("free", kFree);
  }
  void install(const std::string& tool, const std::string& script) {
    dir.writeExecutable(tool, script);
  }
  RunResult run() {
    RunResult r = runPlugin(getRequest("/performance/storage", "st-1"),
                            {.args = {dir.file("cfg.json")},
                             .env = {{"PATH", dir.path() + ":" + std::getenv("PATH")}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  TempDir dir;
};

TEST_F(StorageRoute, LsblkFailingBothRunsFailsTheRouteAsAServiceError) {
  install("lsblk", kFailingLsblk);
  RunResult r = run();
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: ErrPluginService\r\n"
            "X-Request-Id: st-1\r\n");
  EXPECT_THAT(a.body, StartsWith("ErrPluginService"));
  EXPECT_THAT(a.body, HasSubstr("lsblk: failed to access sysfs directory: /sys/dev/block"));
}

TEST_F(StorageRoute, AnswersDisksOfThisMachineWithFiguresFromTheFakeTools) {
  install("lsblk", kLsblk);
  RunResult r = run();
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Broker-Path: /performanceStorage\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: st-1\r\n");
  // The file-system listing runs whatever disks the machine has.
  EXPECT_THAT(r.err, HasSubstr("Partition filesystem mapping: map[string]string{\"dm-0\":\"ext4\", "
                               "\"loop0\":\"squashfs\", \"md0\":\"ext4\""));

  auto body = nlohmann::json::parse(a.body);
  EXPECT_EQ(body.at("name"), "storage");
  EXPECT_EQ(body.at("type"), "performanceStorages");
  std::string time = body.at("createTimeUTC");
  EXPECT_TRUE(time.ends_with("Z")) << time;
  const auto& storages = body.at("storages");
  if (storages.is_null()) return;  // a machine without disks of the known kinds
  ASSERT_TRUE(storages.is_array());
  std::set<std::string> machine = diskstatsNames();
  std::string previous;
  for (const auto& s : storages) {
    std::string name = s.at("name");
    EXPECT_LT(previous, name);
    previous = name;
    EXPECT_EQ(s.at("createTimeUTC"), time);
    bool namesADevice = false;
    for (const auto& device : machine) namesADevice |= device.starts_with(name);
    EXPECT_TRUE(namesADevice) << name;
    if (s.at("partitions").is_null()) continue;
    for (const auto& p : s.at("partitions")) {
      std::string part = p.at("name");
      EXPECT_TRUE(machine.contains(part)) << part;
      ASSERT_TRUE(kMounted.contains(part)) << part;
      EXPECT_EQ(p.at("mounted"), true);
      EXPECT_EQ(p.at("mountPoint"), kMounted.at(part));
      if (part == "sda1") {
        EXPECT_EQ(p.at("fileSystem"), "ext4");
        EXPECT_EQ(p.at("metric").at("usedSpaceBytes"), 1024000);
        EXPECT_EQ(p.at("metric").at("freeSpaceBytes"), 3072000);
        EXPECT_EQ(p.at("metric").at("totalSpaceBytes"), 4096000);
      }
    }
  }
}

}  // namespace
}  // namespace kelvane::e2e
