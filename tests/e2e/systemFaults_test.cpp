// What the system hands the collectors at its worst: /proc files that are empty, cut off
// mid-line, hold NUL bytes or a 1 MiB line; tools that fail, talk only on standard error, print
// binary junk, or hang past the collection's limit. Whatever the route makes of it, the run
// ends with exactly one well-formed answer and exit status 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "e2e/plugin_helpers.h"
#include "support/emulation.h"
#include "support/refuseClone3.h"

namespace kelvane::e2e {
namespace {

const std::string kConfig = R"({"pluginPath": {
  "sensors": "/performance/sensors", "softwareRaid": "/performance/softwareraid",
  "rebootData": "/performance/rebootdata", "smartRaid": "/performance/smart",
  "smartRaidShortTest": "/performance/smart/shorttest",
  "performanceCollection": "/performance/collection",
  "processorIndex": "/performance/processor/{index}"}, "perfCollectionTimeoutSeconds": 3})";

const char* const kDriveList = "/opt/Morvath/tmptools/SMART/smartctl_drives";

// A junk output: NUL and high bytes, a terminal escape, no line end at the end.
const std::string kJunk = std::string("\0\xff\xfe junk\x1b[31m\x01\x02\n\x80\x81\x00\x7f", 19);

// The kinds of damage a /proc file comes with, made from a captured file.
struct Damage {
  std::string name;
  std::string (*apply)(const std::string& file);
};

const Damage kDamages[] = {
    {"empty", [](const std::string&) { return std::string(); }},
    {"cut mid-line",
     [](const std::string& f) {
       size_t at = f.size() / 2;
       while (at < f.size() && (f[at - 1] == '\n' || f[at] == '\n')) ++at;
       return f.substr(0, at);
     }},
    {"NUL bytes",
     [](const std::string& f) {
       std::string out = f;
       for (size_t i = 3; i < out.size(); i += 5) {
         if (out[i] != '\n') out[i] = '\0';
       }
       return out;
     }},
    {"1 MiB line",
     [](const std::string& f) {
       size_t first = f.find('\n') + 1;
       return f.substr(0, first) + std::string(1 << 20, '9') + "\n" + f.substr(first);
     }},
};

struct ProcFile {
  std::string route;
  std::string path;  // net/dev is read under HOST_PROC, all else over the real path
  std::string fixture;
};

void PrintTo(const ProcFile& f, std::ostream* os) { *os << f.path; }

class DamagedProcFile : public ::testing::TestWithParam<ProcFile> {};

TEST_P(DamagedProcFile, GetsOneWellFormedAnswer) {
  const ProcFile& f = GetParam();
  bool hostProc = f.path == "net/dev";
  if (!hostProc) {
    KELVANE_NEED_PRIVATE_NAMESPACES();
  }
  std::string captured = readFixture(f.fixture);
  for (const Damage& d : kDamages) {
    TempDir dir;
    dir.write("cfg.json", kConfig);
    RunOptions options{.args = {dir.file("cfg.json")}};
    if (hostProc) {
      std::filesystem::create_directories(dir.file("proc/net"));
      dir.write("proc/net/dev", d.apply(captured));
      options.env["HOST_PROC"] = dir.file("proc");
    } else {
      dir.write("damaged", d.apply(captured));
      options.files[f.path] = dir.file("damaged");
    }
    RunResult r = runPlugin(getRequest(f.route, "pf-1"), options);
    EXPECT_EQ(answerProblems(r, "pf-1"), "") << d.name << "\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedProcFile,
    ::testing::Values(ProcFile{"/performance/memory", "/proc/meminfo", "meminfo-with-swap.txt"},
                      ProcFile{"/performance/memory", "/proc/vmstat", "vmstat.txt"},
                      ProcFile{"/performance/processor", "/proc/stat", "proc-stat-4cores-a.txt"},
                      ProcFile{"/performance/storage", "/proc/diskstats", "diskstats.txt"},
                      ProcFile{"/performance/network", "net/dev", "hostproc-normal/net/dev"},
                      ProcFile{"/performance/softwareraid", "/proc/mdstat",
                               "mdstat-raid1-recovery.txt"},
                      ProcFile{"/performance/rebootdata", "/proc/uptime", "uptime-3-days.txt"}),
    [](const auto& info) {
      std::string name;
      for (char c : info.param.path) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

// Every tool the routes run, each answering as a working machine's would.
std::map<std::string, FakeTool> workingTools() {
  auto printed = [](const std::string& fixtureName) {
    return FakeTool{.otherwise = ToolAnswer{readFixture(fixtureName)}};
  };
  return {
      {"lsblk",
       {.byArgs = {{"-nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT",
                    {readFixture("lsblk-type-columns.txt")}},
                   {"-nl -o KNAME,FSTYPE", {readFixture("lsblk-kname-fstype.txt")}}}}},
      // One run for every device lsblk lists, as the storage route asks; any other, one device.
      {"df",
       {.byArgs = {{"-P /dev/loop0 /dev/sda /dev/sda1 /dev/sda2 /dev/nvme0n1 /dev/nvme0n1p1 "
                    "/dev/mmcblk0 /dev/mmcblk0p1 /dev/md0 /dev/dm-0 /dev/sr0 /dev/zram0",
                    {readFixture("df-P-lsblk-type-columns-devices.txt")}}},
        .otherwise = ToolAnswer{readFixture("df-vda1-root.txt")}}},
      {"free", printed("free-k.txt")},
      {"ifconfig", printed("ifconfig-a-new-style.txt")},
      {"ss", printed("ss-autn-two-sockets-one-address.txt")},
      {"ps",
       {.byArgs = {{"-A --no-headers", {readFixture("ps-A-no-headers.txt")}},
                   {"-eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu",
                    {readFixture("ps-eo-pcpu-sorted.txt")}}}}},
      {"sensors", printed("sensors-coretemp-nct6775-acpitz.txt")},
      {"smartctl",
       {.byArgs = {{"-i /dev/sda", {readFixture("smartctl-i-sata.txt")}},
                   {"-A -q silent /dev/sda", {}},
                   {"-A /dev/sda", {readFixture("smartctl-A-sata.txt")}},
                   {"-H /dev/sda", {readFixture("smartctl-H-sata.txt")}}}}},
      {"uptime", {.otherwise = ToolAnswer{"up 3 hours, 2 minutes\n"}}},
      {"last", printed("last-x-crash-month-boundary.txt")},
  };
}

// A run with the configuration, every tool working and an empty HOST_PROC: without interface
// counters the network route runs ifconfig and ss.
RunOptions workingRun(const TempDir& dir) {
  dir.write("cfg.json", kConfig);
  std::filesystem::create_directories(dir.file("proc/net"));
  return {.args = {dir.file("cfg.json")},
          .env = {{"HOST_PROC", dir.file("proc")}},
          .tools = workingTools()};
}

struct ToolUse {
  std::string tool;
  std::string route;
  // Real path -> content the route needs to get as far as the tool, by fixture name.
  std::map<std::string, std::string> files{};
  // The tool writes into a pipeline of the route's own one-liner, whose next stage reads until
  // every writer is gone: a child the tool leaves holding the pipe stalls the whole line.
  bool piped = false;
  // Its standard output is read line by line as it comes, never cut at the bound.
  bool streamed = false;
};

void PrintTo(const ToolUse& t, std::ostream* os) { *os << t.tool; }

class FailingTool : public ::testing::TestWithParam<ToolUse> {};

TEST_P(FailingTool, GetsOneWellFormedAnswer) {
  const ToolUse& t = GetParam();
  if (!t.files.empty()) {
    KELVANE_NEED_PRIVATE_NAMESPACES();
  }
  const std::pair<std::string, ToolAnswer> failures[] = {
      {"non-zero exit", {"", "", 2}},
      {"standard error only", {"", t.tool + ": cannot read the system\n", 0}},
      {"binary junk", {kJunk, "", 0}},
  };
  for (const auto& [name, failure] : failures) {
    TempDir dir;
    RunOptions options = workingRun(dir);
    options.tools[t.tool] = FakeTool{.otherwise = failure};
    for (const auto& [path, fixtureName] : t.files) options.files[path] = fixture(fixtureName);
    RunResult r = runPlugin(getRequest(t.route, "tf-1"), options);
    EXPECT_EQ(answerProblems(r, "tf-1"), "") << name << "\n" << r.err;
    EXPECT_FALSE(r.calls[t.tool].empty()) << name << ": the route never ran " << t.tool;
  }
}

const ToolUse kToolUses[] = {
    {"lsblk", "/performance/storage"},
    {"df", "/performance/storage"},
    {"ifconfig", "/performance/network"},
    {"ss", "/performance/network"},
    {"ps", "/performance/processor"},
    {"ps", "/performance/process"},
    {"sensors", "/performance/sensors"},
    {"smartctl", "/performance/smart", {{kDriveList, "smartctl_drives-sda.txt"}}},
    {"smartctl", "/performance/smart/shorttest", {{kDriveList, "smartctl_drives-sda.txt"}}},
    {"uptime", "/performance/softwareraid", {{"/proc/mdstat", "mdstat-raid1-recovery.txt"}}},
    {"last", "/performance/rebootdata", {}, true},
};

std::string toolUseName(const ::testing::TestParamInfo<ToolUse>& info) {
  return info.param.tool + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Tools, FailingTool, ::testing::ValuesIn(kToolUses), toolUseName);

// What an answer says about how the route took its tool: status, error code, broker path.
std::string answerShape(const std::string& out) {
  std::string head = splitAnswer(out).head;
  std::string shape = head.substr(0, head.find("\r\n"));
  for (const char* name : {"Kavrin-Plugin-Error-Code: ", "Kavrin-Plugin-Broker-Path: "}) {
    size_t at = head.find(std::string("\r\n") + name);
    if (at != std::string::npos) shape += head.substr(at, head.find("\r\n", at + 2) - at);
  }
  return shape;
}

// A tool that gets stuck costs the run its deadline (1 s here) and nothing more: the route
// answers as it answers a tool that fails, or, where the tool itself finished, as it answers a
// working one; no process the tool started outlives the run.
struct Stuck {
  std::string name;
  std::string script;  // the tool's body; $WORKING runs the working fake with its arguments
  bool finishes;       // the tool itself exits, having answered as a working one
};

const Stuck kStucks[] = {
    {"never exits", "exec sleep 1000", false},
    {"closes its output and hangs", "exec >&- 2>&-; exec sleep 1000", false},
    {"leaves a child holding its output", "\"$WORKING\" \"$@\"; s=$?; sleep 1000 & exit $s", true},
};

// One route run with every tool working but the one under test, which the case replaces from
// the "replaced" folder; each run's answer must be well formed, and no process it started may
// outlive it.
class ToolTrouble : public ::testing::TestWithParam<ToolUse> {
 protected:
  void SetUp() override {
    if (!GetParam().files.empty()) {
      KELVANE_NEED_PRIVATE_NAMESPACES();
    }
    dir.write("cfg.json",
              kConfig.substr(0, kConfig.size() - 1) + R"(, "commandTimeoutSeconds": 1})");
    std::filesystem::create_directories(dir.file("proc"));
    std::filesystem::create_directories(dir.file("replaced"));
    dir.writeFakeTool("working", workingTools().at(GetParam().tool));
  }

  // With the tool as the working fake, as a fake that fails, or (nullopt) as the script in
  // the "replaced" folder.
  RunResult run(std::optional<FakeTool> tool, const std::string& binary = "") {
    const ToolUse& t = GetParam();
    auto tools = workingTools();
    tools.erase(t.tool);
    if (tool) tools[t.tool] = *tool;
    RunOptions options{.args = {dir.file("cfg.json")},
                       .cwd = dir.path(),
                       .binary = binary,
                       .env = {{"HOST_PROC", dir.file("proc")},
                               {"PATH", dir.file("replaced") + ":" + std::getenv("PATH")}},
                       .tools = std::move(tools),
                       .timeLimit = timeLimit};
    for (const auto& [real, fixtureName] : t.files) options.files[real] = fixture(fixtureName);
    RunResult r = runPlugin(getRequest(t.route, "tt-1"), options);
    EXPECT_EQ(answerProblems(r, "tt-1"), "") << r.err;
    EXPECT_THAT(survivorsWorkingIn(dir.path()), ::testing::IsEmpty()) << "processes left behind";
    return r;
  }
  std::string workingShape() { return answerShape(run(workingTools().at(GetParam().tool)).out); }
  std::string failingShape() {
    return answerShape(run(FakeTool{.otherwise = ToolAnswer{"", "", 2}}).out);
  }

  void replaceTool(const std::string& script) {
    dir.writeExecutable("replaced/" + GetParam().tool,
                        "#!/bin/sh\nWORKING=" + dir.file("working") + "\n" + script + "\n");
  }

  TempDir dir;
  std::chrono::seconds timeLimit{0};
};

class StuckTool : public ToolTrouble {};

TEST_P(StuckTool, CostsItsDeadlineAndLeavesNothingBehind) {
  std::string working = workingShape();
  std::string failing = failingShape();
  for (const Stuck& s : kStucks) {
    replaceTool(s.script);
    auto started = std::chrono::steady_clock::now();
    RunResult r = run(std::nullopt);
    auto took = std::chrono::steady_clock::now() - started;
    // A generous bound: what it catches is a run that waits for the tool (1000 s).
    EXPECT_LT(took, std::chrono::seconds(120)) << s.name;
    bool answeredAsWorking = s.finishes && !GetParam().piped;
    EXPECT_EQ(answerShape(r.out), answeredAsWorking ? working : failing) << s.name << "\n" << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, StuckTool, ::testing::ValuesIn(kToolUses), toolUseName);

// A tool that has exited is answered from what it wrote once a short grace for its output is
// over, though a child it left holds that output open: with the deadline at its default of
// 30 s, a run that waited for it would still be going when the run is ended (at 25 s) like one
// that hangs. A tool inside a pipeline of the route's own is left out: there the one-liner
// itself has not exited.
class ExitedTool : public ToolTrouble {};

TEST_P(ExitedTool, IsAnsweredFromWhatItWroteWithoutWaitingForItsLeftovers) {
  dir.write("cfg.json", kConfig);
  timeLimit = std::chrono::seconds(25);
  std::string working = workingShape();
  replaceTool(R"("$WORKING" "$@"; s=$?; sleep 1000 & exit $s)");
  RunResult r = run(std::nullopt);
  EXPECT_EQ(answerShape(r.out), working) << r.err;
}

std::vector<ToolUse> unpipedToolUses() {
  std::vector<ToolUse> uses;
  for (const ToolUse& t : kToolUses) {
    if (!t.piped) uses.push_back(t);
  }
  return uses;
}

INSTANTIATE_TEST_SUITE_P(Tools, ExitedTool, ::testing::ValuesIn(unpipedToolUses()), toolUseName);

// 300 MB from a tool, on either stream: the run stops reading at the bound, answers as for a
// failing tool, and never holds more than a few copies of the bound in memory. A streamed
// standard output is read to its end instead, in as little memory, and answered as a working
// tool's.
class FloodingTool : public ToolTrouble {};

TEST_P(FloodingTool, IsCutOffAtTheBoundInBoundedMemory) {
  std::string failing = failingShape();
  std::string working = workingShape();
  dir.writeExecutable("measured", "#!/bin/sh\nexec /usr/bin/time -f %M -o " + dir.file("peak") +
                                      " " + pluginShellCommand() + " \"$@\"\n");
  for (const char* stream : {"", ">&2"}) {
    replaceTool(std::string("head -c 300000000 /dev/zero | tr '\\0' a ") + stream);
    RunResult r = run(std::nullopt, dir.file("measured"));
    bool readWhole = GetParam().streamed && std::string(stream).empty();
    EXPECT_EQ(answerShape(r.out), readWhole ? working : failing) << stream << "\n" << r.err;
    std::string peakKiB = dir.read("peak");
    ASSERT_FALSE(peakKiB.empty()) << stream;
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitized build keeps freed blocks in quarantine and adds shadow memory of its own.
    EXPECT_LT(std::stol(peakKiB), 256 * 1024) << stream;
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, FloodingTool,
                         ::testing::Values(ToolUse{"ps", "/performance/process", {}, false, true},
                                           ToolUse{"sensors", "/performance/sensors"},
                                           ToolUse{"lsblk", "/performance/storage"}),
                         toolUseName);

// Something other than a regular file where one is meant: a FIFO would hold the run waiting
// for a writer, a device such as /dev/zero never ends.
struct Planted {
  std::string name;
  void (*plant)(const std::string& path);
};

const Planted kPlanted[] = {
    {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"Device", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

struct PlantSite {
  std::string name;
  std::string route;
  bool hostProc;       // $HOST_PROC/net/dev; else the drive list, over its real path
  std::string logged;  // what the route logs of a file it cannot open
};

void PrintTo(const PlantSite& s, std::ostream* os) { *os << s.name; }

const PlantSite kPlantSites[] = {
    {"HostProcNetDev", "/performance/network", true, ""},
    {"DriveList", "/performance/smart", false,
     std::string("Reading smart drives  File ") + kDriveList + " Error open " + kDriveList + ": "},
};

class NotARegularFile : public ::testing::TestWithParam<std::tuple<PlantSite, Planted>> {};

// Refused at opening, promptly and without taking memory: the answer is the one without the
// file.
TEST_P(NotARegularFile, IsAnsweredAsAMissingFile) {
  const auto& [site, planted] = GetParam();
  if (!site.hostProc) {
    KELVANE_NEED_PRIVATE_NAMESPACES();
    if (std::filesystem::exists(kDriveList)) GTEST_SKIP() << "this machine has a drive list";
  }
  TempDir dir;
  RunOptions options = workingRun(dir);
  const std::string request = getRequest(site.route, "nr-1");
  RunResult missing = runPlugin(request, options);
  ASSERT_EQ(answerProblems(missing, "nr-1"), "") << missing.err;
  ASSERT_THAT(missing.err, ::testing::HasSubstr(site.logged));

  std::string path = site.hostProc ? dir.file("proc/net/dev") : dir.file("planted");
  planted.plant(path);
  if (!site.hostProc) options.files[kDriveList] = path;
  options.timeLimit = std::chrono::seconds(10);
  options.memoryLimit = size_t{1} << 30;
  RunResult r = runPlugin(request, options);
  EXPECT_EQ(answerProblems(r, "nr-1"), "") << r.err;
  EXPECT_EQ(maskTimes(r.out), maskTimes(missing.out)) << r.err;
  EXPECT_THAT(r.err, ::testing::HasSubstr(site.logged));
}

INSTANTIATE_TEST_SUITE_P(Sites, NotARegularFile,
                         ::testing::Combine(::testing::ValuesIn(kPlantSites),
                                            ::testing::ValuesIn(kPlanted)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + std::get<1>(info.param).name;
                         });

// A small stack (64 KiB, for the process and for each thread it starts) is no reason to die:
// nothing on a request's path keeps large buffers there.
TEST(SmallStack, RoutesThatRunToolsStillAnswer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own frames need more stack";
#endif
  TempDir dir;
  RunOptions options = workingRun(dir);
  dir.writeExecutable("small-stack", std::string("#!/bin/sh\nexec prlimit --stack=65536 ") +
                                         pluginShellCommand() + " \"$@\"\n");
  options.binary = dir.file("small-stack");
  for (const char* route :
       {"/performance/storage", "/performance/process", "/performance/collection"}) {
    RunResult r = runPlugin(getRequest(route, "ss-1"), options);
    EXPECT_EQ(answerProblems(r, "ss-1"), "") << route << "\n" << r.err;
    EXPECT_THAT(r.out, ::testing::StartsWith("HTTP/1.1 200 OK\r\n")) << route;
  }
}

// A container whose security profile refuses clone3 with EPERM, as older runtimes' profiles
// do, rather than with ENOSYS: programs and threads still start by the older calls, and every
// route that starts them answers as it answers outside.
struct RefusedClone3Case {
  std::string route;
  std::map<std::string, std::string> files{};  // real path -> fixture
};

void PrintTo(const RefusedClone3Case& c, std::ostream* os) { *os << c.route; }

class RefusedClone3 : public ::testing::TestWithParam<RefusedClone3Case> {};

TEST_P(RefusedClone3, AnswersAsWithoutTheProfile) {
  const RefusedClone3Case& c = GetParam();
  if (!c.files.empty()) {
    KELVANE_NEED_PRIVATE_NAMESPACES();
  }
  TempDir dir;
  RunOptions options = workingRun(dir);
  for (const auto& [path, fixtureName] : c.files) options.files[path] = fixture(fixtureName);
  RunResult outside = runPlugin(getRequest(c.route, "rc-1"), options);
  ASSERT_EQ(answerProblems(outside, "rc-1"), "") << outside.err;
  ASSERT_THAT(outside.out, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));

  if (!kelvane::testing::Clone3RefusalTakes()) {
    KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSeccompFilters);
  }
  dir.writeExecutable("refused", "#!/bin/sh\nexec " + shellCommand({KELVANE_DENY_CLONE3}) + " " +
                                     pluginShellCommand() + " \"$@\"\n");
  options.binary = dir.file("refused");
  RunResult r = runPlugin(getRequest(c.route, "rc-1"), options);
  EXPECT_EQ(answerProblems(r, "rc-1"), "") << r.err;
  EXPECT_EQ(answerShape(r.out), answerShape(outside.out)) << r.err;
  EXPECT_THAT(r.err, ::testing::Not(::testing::HasSubstr("Operation not permitted")));
  EXPECT_EQ(r.calls, outside.calls);
}

INSTANTIATE_TEST_SUITE_P(Routes, RefusedClone3,
                         ::testing::Values(RefusedClone3Case{"/performance/processor"},
                                           RefusedClone3Case{"/performance/processor/0"},
                                           RefusedClone3Case{"/performance/storage"},
                                           RefusedClone3Case{"/performance/process"},
                                           RefusedClone3Case{"/performance/collection"},
                                           RefusedClone3Case{
                                               "/performance/smart",
                                               {{kDriveList, "smartctl_drives-sda.txt"}}}),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : info.param.route) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           }
                           return name;
                         });

// A tool that never ends holds up only its own part of the collection: the answer goes out at
// the 3 s limit, well before the tool's own 30 s deadline, and the tool ends with the run. The
// processor takes 2 s to sample before it runs ps.
class HangingTool : public ::testing::TestWithParam<std::string> {};

TEST_P(HangingTool, LeavesTheCollectionAnsweringAtItsLimit) {
  const std::string& tool = GetParam();
  TempDir dir;
  dir.write("cfg.json", kConfig);
  std::filesystem::create_directory(dir.file("proc"));
  std::filesystem::create_directory(dir.file("hanging"));
  dir.writeExecutable("hanging/" + tool,
                      "#!/bin/sh\necho $$ > \"" + dir.file("pid") + "\"\nexec sleep 60\n");
  auto tools = workingTools();
  tools.erase(tool);
  RunResult r = runPlugin(getRequest("/performance/collection", "h-1"),
                          {.args = {dir.file("cfg.json")},
                           .cwd = dir.path(),
                           .env = {{"HOST_PROC", dir.file("proc")},
                                   {"PATH", dir.file("hanging") + ":" + std::getenv("PATH")}},
                           .tools = tools});
  EXPECT_FALSE(dir.read("pid").empty()) << tool << " never ran";
  EXPECT_THAT(survivorsWorkingIn(dir.path()), ::testing::IsEmpty());
  EXPECT_EQ(answerProblems(r, "h-1"), "") << r.err;
  EXPECT_THAT(r.out, ::testing::StartsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_THAT(r.err, ::testing::HasSubstr("PerformanceCollection timedout after 3 seconds \n"));
}

INSTANTIATE_TEST_SUITE_P(Tools, HangingTool, ::testing::Values("ps", "df", "ifconfig", "ss"));

}  // namespace
}  // namespace kelvane::e2e
