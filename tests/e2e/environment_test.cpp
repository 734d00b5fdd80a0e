// Whatever environment the agent starts the plug-in with, the routes that run tools answer the
// same, and nothing the environment names runs as root. The tools are the machine's own (free,
// df, ps, date, last, uptime, bash and lm-sensors' sensors) on a machine laid out in a private
// mount namespace: a disk of two small file systems, swap figures in /proc/meminfo, a login
// history with two crashes this month, an hour of up-time and one temperature chip in
// /sys/class/hwmon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "e2e/plugin_helpers.h"

extern char** environ;

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kConfig = R"({"logLevel": "debug",
  "pluginPath": {"storage": "/performance/storage", "sensors": "/performance/sensors",
                 "rebootData": "/performance/rebootdata", "process": "/performance/process",
                 "smartRaid": "/performance/smart", "softwareRaid": "/performance/softwareraid"}})";

const char* const kDriveList = "/opt/Morvath/tmptools/SMART/smartctl_drives";

// Everything of the test's own environment that could change a tool's answer: each case starts
// from none of it.
const std::vector<std::string> kToolVariables = {
    "LANG",      "LANGUAGE",   "LC_ALL",      "LC_CTYPE",        "LC_NUMERIC",
    "LC_TIME",   "LC_COLLATE", "LC_MESSAGES", "POSIXLY_CORRECT", "PS_PERSONALITY",
    "CMD_ENV",   "COLUMNS",    "LINES",       "BLOCK_SIZE",      "DF_BLOCK_SIZE",
    "BLOCKSIZE", "BASH_ENV",   "ENV",         "LD_PRELOAD",      "LD_LIBRARY_PATH"};

// A login history: a boot an hour into this month, a login that a second boot ends as a crash,
// and the same once more; `last -x` prints two crash lines of this month.
std::string loginHistory() {
  std::time_t now = std::time(nullptr);
  std::tm start{};
  localtime_r(&now, &start);
  start.tm_mday = 1;
  start.tm_hour = 1;
  start.tm_min = start.tm_sec = 0;
  start.tm_isdst = -1;
  std::time_t t0 = std::mktime(&start);
  auto record = [](std::time_t at, short type, pid_t pid, const char* line, const char* user) {
    utmp u{};
    u.ut_type = type;
    u.ut_pid = pid;
    std::strncpy(u.ut_line, line, sizeof u.ut_line - 1);
    std::strncpy(u.ut_id, line + std::strlen(line) - std::min<size_t>(std::strlen(line), 4), 4);
    std::strncpy(u.ut_user, user, sizeof u.ut_user - 1);
    std::strncpy(u.ut_host, "6.1.0-kv", sizeof u.ut_host - 1);
    u.ut_tv.tv_sec = static_cast<int32_t>(at);
    return std::string(reinterpret_cast<const char*>(&u), sizeof u);
  };
  return record(t0, BOOT_TIME, 0, "~", "reboot") +
         record(t0 + 60, USER_PROCESS, 100, "pts/0", "kv") +
         record(t0 + 3600, BOOT_TIME, 0, "~", "reboot") +
         record(t0 + 3660, USER_PROCESS, 101, "pts/1", "kv") +
         record(t0 + 7200, BOOT_TIME, 0, "~", "reboot");
}

// 8 MiB of swap, 2 MiB of it used.
std::string meminfo() {
  std::string text = readFixture("meminfo-with-swap.txt");
  for (auto [key, value] : {std::pair{"SwapTotal:       4096 kB", "SwapTotal:       8192 kB"},
                            std::pair{"SwapFree:        3072 kB", "SwapFree:        6144 kB"}}) {
    size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, std::strlen(key), value);
  }
  return text;
}

const char* const kChip = "/sys/class/hwmon/hwmon99/";

struct AgentEnvironment {
  std::string name;
  std::map<std::string, std::string> env;
};
void PrintTo(const AgentEnvironment& a, std::ostream* os) { *os << a.name; }

// A copy of sleep under a long name of its own, running while the test does: the process route
// must list it under that name.
class markerProcess {
 public:
  explicit markerProcess(const TempDir& dir) : path_(dir.file("kelvane-environment-marker")) {
    std::filesystem::copy_file("/bin/sleep", path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    std::string seconds = "1000";
    char* argv[] = {path_.data(), seconds.data(), nullptr};
    if (::posix_spawn(&pid_, path_.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~markerProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  markerProcess(const markerProcess&) = delete;
  markerProcess& operator=(const markerProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  std::string path_;
  pid_t pid_ = -1;
};

class Environment : public ::testing::Test {
 protected:
  void SetUp() override {
    KELVANE_NEED_PRIVATE_NAMESPACES();
    dir.write("cfg.json", kConfig);
    dir.write("meminfo", meminfo());
    dir.write("diskstats", readFixture("diskstats-sdz.txt"));
    dir.write("uptime", "3600.52 7010.33\n");
    dir.write("wtmp", loginHistory());
    std::filesystem::create_directory(dir.file("chip"));
    for (auto [name, value] : {std::pair{"name", "kvtemp"}, std::pair{"temp1_input", "43500"},
                               std::pair{"temp1_max", "80000"}, std::pair{"temp1_crit", "100000"},
                               std::pair{"temp1_label", "Core 0"}, std::pair{"in0_input", "1200"},
                               std::pair{"in0_label", "Vcore"}}) {
      dir.write(std::string("chip/") + name, std::string(value) + "\n");
    }
    marker = std::make_unique<markerProcess>(dir);
    ASSERT_GT(marker->pid(), 0);
  }

  // The machine as every run sees it, with the agent's environment on top.
  RunOptions machine(const AgentEnvironment& agent) const {
    RunOptions o{
        .args = {dir.file("cfg.json")},
        .cwd = dir.path(),
        .env = agent.env,
        .unset = kToolVariables,
        .tools = {{"lsblk",
                   {.byArgs = {{"-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT",
                                {readFixture("lsblk-sdz.txt")}},
                               {"-nl -o KNAME,FSTYPE", {"sdz\nsdz1 tmpfs\nsdz2 swap\n"}}}}}},
        .files = {{"/proc/meminfo", dir.file("meminfo")},
                  {"/proc/diskstats", dir.file("diskstats")},
                  {"/proc/uptime", dir.file("uptime")},
                  {"/var/log/wtmp", dir.file("wtmp")}},
        .disks = {"/dev/sdz", "/dev/sdz1"}};
    for (const char* name : {"name", "temp1_input", "temp1_max", "temp1_crit", "temp1_label",
                             "in0_input", "in0_label"})
      o.files[std::string(kChip) + name] = dir.file(std::string("chip/") + name);
    return o;
  }

  nlohmann::json body(const std::string& route, const RunOptions& options) {
    RunResult r = runPlugin(getRequest(route, "env-1"), options);
    EXPECT_EQ(answerProblems(r, "env-1"), "") << route << "\n" << r.err;
    std::string text = splitAnswer(r.out).body;
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
  }

  // What the routes say of the machine: the figures, names and counts, one line each.
  std::string answers(const AgentEnvironment& agent) {
    RunOptions options = machine(agent);
    std::string out;
    auto storage = body("/performance/storage", options);
    std::map<std::string, std::string> disks;
    for (const auto& s : storage.value("storages", nlohmann::json::array())) {
      std::string line = s.value("name", "") + " " + figures(s);
      for (const auto& p : s.value("partitions", nlohmann::json::array())) {
        line += "\n  " + p.value("name", "") + " " + p.value("mountPoint", "") + " " + figures(p);
      }
      disks[s.value("name", "")] = line;
    }
    for (const auto& [name, line] : disks) out += line + "\n";

    for (const auto& chip :
         body("/performance/sensors", options).value("sensorsInfo", nlohmann::json::array())) {
      if (chip.value("sensorName", "") != "kvtemp-virtual-0") continue;
      out += "chip " + chip.value("adapter", "") + "\n";
      for (const auto& t : chip["type"].is_array() ? chip["type"] : nlohmann::json::array()) {
        out += "  " + t.value("@typeName", "") + "|" + t.value("@tempVol", "") + "|" +
               t.value("@range", "") + "|" + t.value("@alarmStatus", "") + "\n";
      }
    }

    auto reboot = body("/performance/rebootdata", options);
    out += "reboots " + reboot.value("uptime", "") + " " +
           std::to_string(reboot.value("rebootCount", 0)) + "\n";

    options.files.clear();
    options.disks.clear();
    int listed = 0;
    for (const auto& p :
         body("/performance/process", options).value("processes", nlohmann::json::array())) {
      if (p.value("processID", 0) != marker->pid()) continue;
      ++listed;
      out +=
          "process " + p.value("name", "") + " " + std::to_string(p.value("threadCount", 0)) + "\n";
    }
    if (listed == 0) out += "process not listed\n";
    return out;
  }

  static std::string figures(const nlohmann::json& record) {
    const auto& m = record["metric"];
    return std::to_string(m.value("totalSpaceBytes", 0)) + " " +
           std::to_string(m.value("usedSpaceBytes", 0)) + " " +
           std::to_string(m.value("freeSpaceBytes", 0));
  }

  TempDir dir;
  std::unique_ptr<markerProcess> marker;
};

// The 4 MiB file systems with 1 MiB used, the swap of /proc/meminfo, the chip's reading in
// degrees (its voltage left out), two crashes this month, and the marker process.
const char* const kMachine =
    "sdz 4194304 0 0\n"
    "  sdz1 /srv/kelvane 4194304 1048576 3145728\n"
    "  sdz2 [SWAP] 8388608 2097152 6291456\n"
    "chip Virtual device\n"
    "  Core 0|+43.5\u00b0C  |(high = +80.0\u00b0C, crit = +100.0\u00b0C)|\n"
    "reboots 1 hour, 0 minutes 2\n"
    "process kelvane-environment-marker 1\n";

class Locale : public Environment, public ::testing::WithParamInterface<AgentEnvironment> {};

TEST_P(Locale, ChangesNoAnswer) { EXPECT_EQ(answers(GetParam()), kMachine); }

INSTANTIATE_TEST_SUITE_P(
    Agents, Locale,
    ::testing::Values(AgentEnvironment{"Unset", {}}, AgentEnvironment{"C", {{"LANG", "C"}}},
                      AgentEnvironment{"CUtf8", {{"LC_ALL", "C.UTF-8"}}},
                      AgentEnvironment{"German", {{"LANG", "de_DE.UTF-8"}}},
                      AgentEnvironment{"French", {{"LC_ALL", "fr_FR.UTF-8"}}},
                      AgentEnvironment{"FrenchLatin1", {{"LANG", "fr_FR.ISO-8859-1"}}}),
    [](const auto& info) { return info.param.name; });

class ToolVariable : public Environment, public ::testing::WithParamInterface<AgentEnvironment> {};

TEST_P(ToolVariable, ChangesNoAnswer) { EXPECT_EQ(answers(GetParam()), kMachine); }

INSTANTIATE_TEST_SUITE_P(
    Agents, ToolVariable,
    ::testing::Values(AgentEnvironment{"PosixlyCorrect", {{"POSIXLY_CORRECT", "1"}}},
                      AgentEnvironment{"BsdPs", {{"PS_PERSONALITY", "bsd"}}},
                      AgentEnvironment{"NarrowColumns", {{"COLUMNS", "30"}}},
                      AgentEnvironment{"BlockSizes",
                                       {{"BLOCK_SIZE", "4096"}, {"DF_BLOCK_SIZE", "1M"}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane::e2e
