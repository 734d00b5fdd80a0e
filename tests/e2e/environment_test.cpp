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

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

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
// and the same once more; `last -x` prints two crash lines of this month. The records are made
// by the machine's own utmpdump, in the layout its `last` reads, which is not the test's when
// the test runs under an emulator for another architecture.
std::string loginHistory() {
  std::time_t now = std::time(nullptr);
  std::tm start{};
  localtime_r(&now, &start);
  start.tm_mday = 1;
  start.tm_hour = 1;
  start.tm_min = start.tm_sec = 0;
  start.tm_isdst = -1;
  std::time_t t0 = std::mktime(&start);
  // utmpdump reads its own columns back only at their full widths.
  auto record = [](std::time_t at, int type, pid_t pid, const char* line, const char* user) {
    std::tm utc{};
    gmtime_r(&at, &utc);
    char time[32], text[160];
    std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S,000000+00:00", &utc);
    const char* id = line + std::strlen(line) - std::min<size_t>(std::strlen(line), 4);
    std::snprintf(text, sizeof text,
                  "[%d] [%05d] [%-4.4s] [%-8.8s] [%-12.12s] [%-20.20s] [%-15.15s] [%s]\n", type,
                  static_cast<int>(pid), id, user, line, "6.1.0-kv", "0.0.0.0", time);
    return std::string(text);
  };
  RunResult made =
      runProgram({"utmpdump", "-r"}, record(t0, BOOT_TIME, 0, "~", "reboot") +
                                         record(t0 + 60, USER_PROCESS, 100, "pts/0", "kv") +
                                         record(t0 + 3600, BOOT_TIME, 0, "~", "reboot") +
                                         record(t0 + 3660, USER_PROCESS, 101, "pts/1", "kv") +
                                         record(t0 + 7200, BOOT_TIME, 0, "~", "reboot"));
  if (made.status != 0 || made.out.empty()) throw std::runtime_error("utmpdump -r: " + made.err);
  return made.out;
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
    logs += route + ":\n" + r.out.substr(0, r.out.find("\r\n")) + "\n" + r.err;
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
    if (listed == 0) {
      out += "process not listed\n";
      std::ifstream stat("/proc/" + std::to_string(marker->pid()) + "/stat");
      std::string state;
      std::getline(stat, state);
      logs += "the marker's /proc stat: " + (state.empty() ? "gone" : state) + "\n";
    }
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
  std::string logs;  // each run's status line and log, for a failure's message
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

TEST_P(Locale, ChangesNoAnswer) { EXPECT_EQ(answers(GetParam()), kMachine) << logs; }

INSTANTIATE_TEST_SUITE_P(
    Agents, Locale,
    ::testing::Values(AgentEnvironment{"Unset", {}}, AgentEnvironment{"C", {{"LANG", "C"}}},
                      AgentEnvironment{"CUtf8", {{"LC_ALL", "C.UTF-8"}}},
                      AgentEnvironment{"German", {{"LANG", "de_DE.UTF-8"}}},
                      AgentEnvironment{"French", {{"LC_ALL", "fr_FR.UTF-8"}}},
                      AgentEnvironment{"FrenchLatin1", {{"LANG", "fr_FR.ISO-8859-1"}}}),
    [](const auto& info) { return info.param.name; });

class ToolVariable : public Environment, public ::testing::WithParamInterface<AgentEnvironment> {};

TEST_P(ToolVariable, ChangesNoAnswer) { EXPECT_EQ(answers(GetParam()), kMachine) << logs; }

INSTANTIATE_TEST_SUITE_P(
    Agents, ToolVariable,
    ::testing::Values(AgentEnvironment{"PosixlyCorrect", {{"POSIXLY_CORRECT", "1"}}},
                      AgentEnvironment{"BsdPs", {{"PS_PERSONALITY", "bsd"}}},
                      AgentEnvironment{"NarrowColumns", {{"COLUMNS", "30"}}},
                      AgentEnvironment{"BlockSizes",
                                       {{"BLOCK_SIZE", "4096"}, {"DF_BLOCK_SIZE", "1M"}}}),
    [](const auto& info) { return info.param.name; });

// What the agent's environment could plant for root to run, each with its mark: a planted
// program or shell start-up file touches "planted-ran", a planted library notes each program it
// is loaded into in "planted-library-ran" (both in the run's working directory).
struct Plant {
  std::string name;
  std::map<std::string, std::string> (*plant)(const TempDir& dir);
};
void PrintTo(const Plant& p, std::ostream* os) { *os << p.name; }

std::string touchingScript(const TempDir& dir) {
  return "#!/bin/sh\ntouch " + dir.file("planted-ran") + "\n";
}

const Plant kPlants[] = {
    {"WorldWritableSearchDirectory",
     [](const TempDir& dir) {
       std::filesystem::create_directory(dir.file("shared"));
       std::filesystem::permissions(dir.file("shared"), std::filesystem::perms::all);
       for (const char* tool : {"ps", "free", "df", "sensors", "last", "bash"})
         dir.writeExecutable(std::string("shared/") + tool, touchingScript(dir));
       return std::map<std::string, std::string>{
           {"PATH", dir.file("shared") + ":" + std::getenv("PATH")}};
     }},
    // The empty entry stands for the working directory.
    {"EmptySearchPathEntry",
     [](const TempDir& dir) {
       for (const char* tool : {"ps", "free", "df", "sensors", "last", "bash"})
         dir.writeExecutable(tool, touchingScript(dir));
       return std::map<std::string, std::string>{{"PATH", std::string(":") + std::getenv("PATH")}};
     }},
    {"ShellStartupFiles",
     [](const TempDir& dir) {
       dir.writeExecutable("startup", touchingScript(dir));
       return std::map<std::string, std::string>{{"BASH_ENV", dir.file("startup")},
                                                 {"ENV", dir.file("startup")}};
     }},
    {"ExportedFunction",
     [](const TempDir& dir) {
       return std::map<std::string, std::string>{
           {"BASH_FUNC_last%%", "() { touch " + dir.file("planted-ran") + "; }"}};
     }},
    // A sanitized plug-in is itself linked dynamically: its runtime must let the library in.
    {"PreloadedLibrary",
     [](const TempDir&) {
       return std::map<std::string, std::string>{{"LD_PRELOAD", KELVANE_PLANTED_PRELOAD},
                                                 {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
     }},
};

class Planted : public Environment, public ::testing::WithParamInterface<Plant> {};

TEST_P(Planted, NeverRunsAndChangesNoAnswer) {
  AgentEnvironment agent{GetParam().name, GetParam().plant(dir)};
  EXPECT_EQ(answers(agent), kMachine) << logs;
  EXPECT_FALSE(std::filesystem::exists(dir.file("planted-ran")));
  // The loader puts the library into a dynamically linked plug-in before it runs; no program
  // the plug-in starts may have it.
  std::ifstream loaded(dir.file("planted-library-ran"));
  std::string plugin = std::filesystem::canonical(KELVANE_BINARY);
  for (std::string program; std::getline(loaded, program);) EXPECT_EQ(program, plugin);
}

INSTANTIATE_TEST_SUITE_P(Plants, Planted, ::testing::ValuesIn(kPlants),
                         [](const auto& info) { return info.param.name; });

// The drive list names the program that identifies each drive, so another user who could write
// it, or replace it in its directory, would choose what root runs.
struct DriveList {
  std::string name;
  void (*prepare)(const TempDir& dir);  // the list is dir/list/smartctl_drives
  std::string refusal;                  // the reason logged, or empty for a list that is used
};
void PrintTo(const DriveList& d, std::ostream* os) { *os << d.name; }

constexpr uid_t kOtherUser = 65534;

const DriveList kDriveLists[] = {
    {"RootsOwn", [](const TempDir&) {}, ""},
    {"AnotherUsers",
     [](const TempDir& dir) {
       ASSERT_EQ(::chown(dir.file("list/smartctl_drives").c_str(), kOtherUser, kOtherUser), 0);
     },
     "owned by user 65534, neither root nor this process's user"},
    {"GroupWritable",
     [](const TempDir& dir) { ::chmod(dir.file("list/smartctl_drives").c_str(), 0664); },
     "writable by group or others"},
    {"InAWorldWritableDirectory",
     [](const TempDir& dir) { ::chmod(dir.file("list").c_str(), 01777); },
     "its directory /opt/Morvath/tmptools/SMART is writable by group or others"},
    {"ALink",
     [](const TempDir& dir) {
       std::filesystem::rename(dir.file("list/smartctl_drives"), dir.file("list/real"));
       std::filesystem::create_symlink("real", dir.file("list/smartctl_drives"));
     },
     "a symbolic link"},
};

class UntrustedDriveList : public Environment, public ::testing::WithParamInterface<DriveList> {};

TEST_P(UntrustedDriveList, NamesNoProgramRootRuns) {
  const DriveList& c = GetParam();
  if (std::filesystem::exists(kDriveList)) GTEST_SKIP() << "this machine has a drive list";
  dir.writeFakeTool("identify", {.byArgs = {{"-i /dev/sda", {readFixture("smartctl-i-sata.txt")}}},
                                 .otherwise = ToolAnswer{}});
  std::filesystem::create_directory(dir.file("list"));
  dir.write("list/smartctl_drives", dir.file("identify") + " -a /dev/sda\n");
  c.prepare(dir);
  RunOptions options{.args = {dir.file("cfg.json")},
                     .cwd = dir.path(),
                     .unset = kToolVariables,
                     .tools = {{"smartctl", {.otherwise = ToolAnswer{}}}},
                     .files = {{"/opt/Morvath/tmptools/SMART", dir.file("list")}}};
  RunResult r = runPlugin(getRequest("/performance/smart", "dl-1"), options);
  EXPECT_EQ(answerProblems(r, "dl-1"), "") << r.err;
  if (c.refusal.empty()) {
    EXPECT_THAT(r.out, HasSubstr("\"serialNumber\": \"S3Z1NB0K123456A\"")) << r.err;
    EXPECT_EQ(dir.calls("identify"), std::vector<std::string>{"-i /dev/sda"});
    return;
  }
  EXPECT_THAT(r.out, ::testing::StartsWith("HTTP/1.1 204 No Content\r\n"));
  EXPECT_THAT(dir.calls("identify"), ::testing::IsEmpty());
  EXPECT_THAT(r.err, HasSubstr(std::string("ERROR  Unable to fetch Data Reading smart drives  "
                                           "File ") +
                               kDriveList + " Error open " + kDriveList + ": " + c.refusal + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Lists, UntrustedDriveList, ::testing::ValuesIn(kDriveLists),
                         [](const auto& info) { return info.param.name; });

// Started without PATH (env -i), the plug-in still finds smartctl where the system keeps it.
TEST_F(Environment, WithoutASearchPathToolsAreFoundInTheSystemDirectories) {
  if (std::filesystem::exists(kDriveList)) GTEST_SKIP() << "this machine has a drive list";
  dir.writeFakeTool("smartctl", {.byArgs = {{"-i /dev/sda", {readFixture("smartctl-i-sata.txt")}},
                                            {"-A /dev/sda", {readFixture("smartctl-A-sata.txt")}}},
                                 .otherwise = ToolAnswer{}});
  dir.write("smartctl_drives", "smartctl -a /dev/sda\n");
  std::vector<std::string> unset = kToolVariables;
  unset.push_back("PATH");
  RunOptions options{.args = {dir.file("cfg.json")},
                     .cwd = dir.path(),
                     .unset = unset,
                     .files = {{"/usr/sbin/smartctl", dir.file("smartctl")},
                               {kDriveList, dir.file("smartctl_drives")}}};
  RunResult r = runPlugin(getRequest("/performance/smart", "np-1"), options);
  EXPECT_EQ(answerProblems(r, "np-1"), "") << r.err;
  EXPECT_THAT(r.out, HasSubstr("\"serialNumber\": \"S3Z1NB0K123456A\"")) << r.err;
  EXPECT_THAT(dir.calls("smartctl"), ::testing::Contains("-i /dev/sda"));
}

// Exactly what a program gets, whatever the plug-in was given; a search-path entry left out is
// logged once, however many programs the run starts.
TEST_F(Environment, ProgramsGetTheLocaleTheSearchPathAndTheZoneOnly) {
  std::filesystem::create_directory(dir.file("tools"));
  std::filesystem::create_directory(dir.file("shared"));
  std::filesystem::permissions(dir.file("shared"), std::filesystem::perms::all);
  dir.writeExecutable("tools/sensors", "#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/environ > " +
                                           dir.file("seen") + "\nexit 1\n");
  dir.writeExecutable("tools/lsblk", "#!/bin/sh\nexit 0\n");
  std::map<std::string, std::string> agent = {
      {"PATH", dir.file("tools") + ":" + dir.file("shared") + ":/usr/bin:/bin"},
      {"LANG", "fr_FR.UTF-8"},
      {"LANGUAGE", "fr"},
      {"HOME", dir.path()},
      {"BASH_ENV", dir.file("startup")},
      {"ENV", dir.file("startup")},
      {"SHELLOPTS", "xtrace"},
      {"POSIXLY_CORRECT", "1"},
      {"LD_LIBRARY_PATH", dir.path()},
      {"KELVANE_AGENT_SECRET", "1"},
      {"TZ", "Europe/Paris"}};
  for (const char* route : {"/performance/sensors", "/performance/storage"}) {
    RunResult r =
        runPlugin(getRequest(route, "ex-1"),
                  {.args = {dir.file("cfg.json")}, .env = agent, .unset = kToolVariables});
    EXPECT_EQ(answerProblems(r, "ex-1"), "") << r.err;
    std::string dropped = "DEBUG  PATH entry \"" + dir.file("shared") +
                          "\" left out of the programs' search path: writable by group or others\n";
    size_t first = r.err.find(dropped);
    EXPECT_NE(first, std::string::npos) << route << "\n" << r.err;
    EXPECT_EQ(r.err.find(dropped, first + 1), std::string::npos) << route << "\n" << r.err;
  }
  EXPECT_EQ(dir.read("seen"),
            "LC_ALL=C.UTF-8\nPATH=" + dir.file("tools") + ":/usr/bin:/bin\nTZ=Europe/Paris\n");
}

}  // namespace
}  // namespace kelvane::e2e
