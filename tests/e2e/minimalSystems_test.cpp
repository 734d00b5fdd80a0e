// Small and stripped machines: BusyBox's applets in place of the usual tools, no bash, a tool
// missing, no /sys entry for an interface, a caller that is not root. The answers keep the
// neutral values a working machine that measured nothing gives, and the log says, once per
// cause, which figure was not measured and why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const char* const kConfig = R"({"pluginPath": {
  "softwareRaid": "/performance/softwareraid", "rebootData": "/performance/rebootdata"}})";

// The text as a regular expression that matches it alone.
std::string quoted(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// The machine's own program of that name, wherever its PATH has it.
std::string installed(const std::string& name) {
  std::string path = std::getenv("PATH");
  for (size_t at = 0;;) {
    size_t colon = path.find(':', at);
    std::filesystem::path candidate = std::filesystem::path(path.substr(at, colon - at)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) return "";
    at = colon + 1;
  }
}

struct MinimalCase {
  std::string name;
  std::string route;
  // The whole search path is one folder: each name leads to BusyBox ("busybox"), to the
  // machine's own program ("installed"), or nowhere. Without any, the machine's PATH with the
  // fake tools first.
  std::map<std::string, std::string> programs{};
  std::map<std::string, FakeTool> tools{};
  std::map<std::string, std::string> files{};  // real path -> fixture
  std::string netDev{};                        // $HOST_PROC/net/dev, when not empty
  bool notRoot = false;
  std::string status;  // the answer's status line
  std::string inAnswer{};
  // What the one "not measured" line holds, in this order; empty: no such line.
  std::vector<std::string> warned{};
};

void PrintTo(const MinimalCase& c, std::ostream* os) { *os << c.name; }

class MinimalSystem : public ::testing::TestWithParam<MinimalCase> {};

TEST_P(MinimalSystem, AnswersNeutrallyAndSaysWhatWasNotMeasured) {
  const MinimalCase& c = GetParam();
  if (!c.files.empty()) {
    KELVANE_NEED_PRIVATE_NAMESPACES();
  }
  if (installed("busybox").empty()) GTEST_SKIP() << "busybox is not installed";
  TempDir dir;
  dir.write("cfg.json", kConfig);
  RunOptions options{.args = {dir.file("cfg.json")}, .tools = c.tools};
  if (!c.programs.empty()) {
    std::filesystem::create_directory(dir.file("path"));
    for (const auto& [name, from] : c.programs) {
      std::filesystem::create_symlink(from == "busybox" ? installed("busybox") : installed(name),
                                      dir.file("path/" + name));
    }
    options.env["PATH"] = dir.file("path");
  }
  for (const auto& [path, fixtureName] : c.files) options.files[path] = fixture(fixtureName);
  if (!c.netDev.empty()) {
    std::filesystem::create_directories(dir.file("proc/net"));
    dir.write("proc/net/dev", c.netDev);
    options.env["HOST_PROC"] = dir.file("proc");
  }
  if (c.notRoot) {
    // Everything the run reads must be readable by nobody.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    std::filesystem::permissions(dir.file("cfg.json"), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    dir.writeExecutable("as-nobody", "#!/bin/sh\nexec " + installed("setpriv") +
                                         " --reuid=65534 --regid=65534 --clear-groups " +
                                         pluginShellCommand() + " \"$@\"\n");
    options.binary = dir.file("as-nobody");
  }
  RunResult r = runPlugin(getRequest(c.route, "ms-1"), options);
  EXPECT_EQ(answerProblems(r, "ms-1"), "") << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("\r\n")), c.status) << r.err;
  EXPECT_THAT(r.out, HasSubstr(c.inAnswer));
  std::vector<std::string> notMeasured;
  std::istringstream log(r.err);
  for (std::string line; std::getline(log, line);) {
    if (line.find(" not measured: ") != std::string::npos) notMeasured.push_back(line);
  }
  if (c.warned.empty()) {
    EXPECT_THAT(notMeasured, IsEmpty()) << r.err;
    return;
  }
  ASSERT_EQ(notMeasured.size(), 1u) << r.err;
  std::string pattern = " WARN   .*";
  for (const auto& part : c.warned) pattern += quoted(part) + ".*";
  EXPECT_THAT(notMeasured[0], ContainsRegex(pattern));
}

const std::string kCrashCount = "last -x | grep -i crash | grep `date +%b` | wc -l";

// A month's crash lines, as the machine's own tools would find them, for a shell without bash.
const std::map<std::string, FakeTool> kCrashTools = {
    {"last", {.byArgs = {{"-x", {.out = readFixture("last-x-crash-month-boundary.txt")}}}}},
    {"date", {.byArgs = {{"+%b", {.out = "Mar\n"}}}}},
    {"uptime", {.byArgs = {{"-p", {.out = "up 1 hour, 2 minutes\n"}}}}},
};

INSTANTIATE_TEST_SUITE_P(
    Machines, MinimalSystem,
    ::testing::Values(
        MinimalCase{.name = "BusyBoxPs",
                    .route = "/performance/processor",
                    .programs = {{"ps", "busybox"}},
                    .status = "HTTP/1.1 200 OK",
                    .inAnswer = "\"numOfProcesses\": 0,",
                    .warned = {"numOfProcesses not measured: ps failed: ps: unrecognized option "
                               "'--no-headers' BusyBox v"}},
        MinimalCase{.name = "BusyBoxUptime",
                    .route = "/performance/softwareraid",
                    .programs = {{"uptime", "busybox"}, {"bash", "installed"}},
                    .files = {{"/proc/mdstat", "mdstat-raid1-recovery.txt"}},
                    .status = "HTTP/1.1 200 OK",
                    .inAnswer = "\"type\": \"mdadm\",\n   \"data\": ",
                    .warned = {"uptime not measured: uptime -p failed: uptime: invalid option -- "
                               "'p' BusyBox v"}},
        // The one-liners run with /bin/sh; BusyBox's last takes no -x.
        MinimalCase{.name = "BusyBoxWithoutBash",
                    .route = "/performance/rebootdata",
                    .programs = {{"cat", "busybox"},
                                 {"awk", "busybox"},
                                 {"last", "busybox"},
                                 {"grep", "busybox"},
                                 {"date", "busybox"},
                                 {"wc", "busybox"},
                                 {"uptime", "busybox"}},
                    .files = {{"/proc/uptime", "uptime-1-hour.txt"}},
                    .status = "HTTP/1.1 204 No Content",
                    .warned = {"rebootCount not measured: " + kCrashCount + " failed: BusyBox v",
                               "Usage: last"}},
        MinimalCase{.name = "LastMissing",
                    .route = "/performance/rebootdata",
                    .programs = {{"cat", "installed"},
                                 {"awk", "installed"},
                                 {"grep", "installed"},
                                 {"date", "installed"},
                                 {"wc", "installed"}},
                    .files = {{"/proc/uptime", "uptime-1-hour.txt"}},
                    .status = "HTTP/1.1 204 No Content",
                    .warned = {"rebootCount not measured: " + kCrashCount +
                               " failed: /bin/sh: 1: last: not found"}},
        // Without bash, measured all the same.
        MinimalCase{.name = "WithoutBash",
                    .route = "/performance/rebootdata",
                    .programs = {{"cat", "installed"},
                                 {"awk", "installed"},
                                 {"grep", "installed"},
                                 {"wc", "installed"}},
                    .tools = kCrashTools,
                    .files = {{"/proc/uptime", "uptime-1-hour.txt"}},
                    .status = "HTTP/1.1 200 OK",
                    .inAnswer = "\"rebootCount\": 3,\n   \"type\": \"reboot\",\n   \"uptime\": "
                                "\"1 hour, 2 minutes\","},
        MinimalCase{.name = "NoSysEntries",
                    .route = "/performance/network",
                    .netDev = "Inter-|   Receive |  Transmit\n"
                              " face |bytes    packets|bytes    packets\n"
                              "kvnone0: 1 2 0 0 0 0 0 0 3 4 0 0 0 0 0 0\n"
                              "kvnone1: 5 6 0 0 0 0 0 0 7 8 0 0 0 0 0 0\n",
                    .status = "HTTP/1.1 200 OK",
                    .inAnswer = "\"txQueueLength\": 0,",
                    .warned = {"txQueueLength of 2 interfaces not measured: "
                               "/sys/class/net/<interface>/tx_queue_len failed: open "
                               "/sys/class/net/kvnone0/tx_queue_len: no such file or directory"}},
        MinimalCase{.name = "NotRoot",
                    .route = "/performance/process",
                    .notRoot = true,
                    .status = "HTTP/1.1 200 OK",
                    .inAnswer = "\"handleCount\": 0,",
                    .warned = {"handleCount and privateBytes of ",
                               " processes not measured: /proc/<pid> failed: open /proc/",
                               "/smaps: permission denied"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane::e2e
