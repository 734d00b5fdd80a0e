#include "env/command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/emulation.h"
#include "tempDir.h"

namespace kelvane::env {
namespace {

std::string errText(const Error& e) { return e ? e->Error() : "<none>"; }

TEST(RunProcess, CapturesBothStreamsApartWithTheExitStatus) {
  tempDir dir;
  auto prog = dir.script("both", "echo to-out; echo to-err >&2; echo more-out; exit 5");
  CommandOutput out = RunProcess(prog, {});
  EXPECT_EQ(out.Stdout, "to-out\nmore-out\n");
  EXPECT_EQ(out.Stderr, "to-err\n");
  EXPECT_EQ(errText(out.Err), "exit status 5");
}

TEST(RunProcess, LargeOutputOnBothStreamsIsCapturedWhole) {
  // Standard error is filled first, far past any pipe's capacity: reading one stream to its
  // end before the other would block both sides for good.
  tempDir dir;
  auto prog = dir.script("flood",
                         "head -c 3000000 /dev/zero | tr '\\0' e >&2\n"
                         "head -c 2500000 /dev/zero | tr '\\0' o\n"
                         "head -c 1000000 /dev/zero | tr '\\0' e >&2");
  CommandOutput out = RunProcess(prog, {});
  EXPECT_EQ(out.Err, nullptr) << errText(out.Err);
  EXPECT_EQ(out.Stdout, std::string(2500000, 'o'));
  EXPECT_EQ(out.Stderr, std::string(4000000, 'e'));
}

TEST(RunProcess, ChildGetsOnlyTheStandardDescriptorsAndAnEmptyInput) {
  // A descriptor opened without close-on-exec, as a library might, must not reach the child.
  int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 0);
  CommandOutput out = RunProcess(
      "bash", {"-c", "ls /proc/$$/fd; readlink /proc/$$/fd/0; wc -c; readlink /proc/$$/fd/[12]"});
  ::close(leaky);
  EXPECT_EQ(out.Err, nullptr) << errText(out.Err) << out.Stderr;
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = out.Stdout.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(out.Stdout.substr(at, nl - at));
  }
  ASSERT_EQ(lines.size(), 7u) << out.Stdout;
  EXPECT_EQ((std::vector<std::string>(lines.begin(), lines.begin() + 5)),
            (std::vector<std::string>{"0", "1", "2", "/dev/null", "0"}));
  // Standard output and standard error are two different pipes.
  EXPECT_TRUE(lines[5].starts_with("pipe:[")) << lines[5];
  EXPECT_TRUE(lines[6].starts_with("pipe:[")) << lines[6];
  EXPECT_NE(lines[5], lines[6]);
}

TEST(RunProcess, ArgumentsReachTheProgramVerbatimWithoutAShell) {
  CommandOutput out = RunProcess("printf", {"[%s]\\n", "$HOME; echo x", "*", "a  b", ""});
  EXPECT_EQ(out.Err, nullptr) << errText(out.Err);
  EXPECT_EQ(out.Stdout, "[$HOME; echo x]\n[*]\n[a  b]\n[]\n");
}

TEST(RunProcess, ChildSharesEnvironmentAndWorkingDirectory) {
  tempDir dir;
  const char* path = std::getenv("PATH");
  ASSERT_NE(path, nullptr);
  std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  CommandOutput out = RunProcess("sh", {"-c", "echo \"$PATH\"; pwd -P"});
  std::filesystem::current_path(before);
  EXPECT_EQ(out.Stdout,
            std::string(path) + "\n" + std::filesystem::canonical(dir.path()).string() + "\n");
}

struct OutcomeCase {
  const char* name;
  std::string body;  // of a shell script; empty to run a program that does not exist
  std::string wantErr;
  int wantStatus;
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class RunOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcome, ReportsHowTheChildEnded) {
  const auto& c = GetParam();
  if (c.body.empty()) KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSpawnErrors);
  tempDir dir;
  std::string prog = c.body.empty() ? "kelvane-no-such-program" : dir.script("prog", c.body);
  CommandOutput out = RunProcess(prog, {});
  EXPECT_EQ(errText(out.Err), c.wantErr);
  EXPECT_EQ(out.ExitStatus, c.wantStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunOutcome,
    testing::Values(OutcomeCase{"Success", "true", "<none>", 0},
                    OutcomeCase{"ExitStatus", "exit 7", "exit status 7", 7},
                    OutcomeCase{"Killed", "kill -9 $$", "signal: 9", -1},
                    OutcomeCase{"Terminated", "kill -TERM $$", "signal: 15", -1},
                    OutcomeCase{
                        "NotInstalled", "",
                        "cannot start \"kelvane-no-such-program\": no such program in the search "
                        "path",
                        -1}),
    [](const auto& info) { return info.param.name; });

TEST(RunProcess, NonExecutableFileFailsToStart) {
  KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSpawnErrors);
  tempDir dir;
  auto path = dir.file("plain", "#!/bin/sh\necho hi\n", 0644);
  // root may open any file, but nobody may execute one without an execute bit.
  CommandOutput out = RunProcess(path, {});
  EXPECT_EQ(errText(out.Err), "cannot start \"" + path + "\": permission denied");
  EXPECT_EQ(out.Stdout, "");
}

struct CaptureCase {
  const char* name;
  CommandOutput out;
  std::string wantErr;
  friend void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }
};

class CaptureRule : public testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureRule, OutputFirstThenErrorTextThenExit) {
  EXPECT_EQ(errText(captureError(GetParam().out)), GetParam().wantErr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureRule,
    testing::Values(
        CaptureCase{"OutputWins", {"x", "warning\n", 1, errors::New("exit status 1")}, "<none>"},
        CaptureCase{"ErrorTextUnchanged", {"", "bad\n", 0, nullptr}, "bad\n"},
        CaptureCase{"ErrorTextBeforeExit", {"", "bad", 2, errors::New("exit status 2")}, "bad"},
        CaptureCase{"SilentSuccess", {"", "", 0, nullptr}, "<none>"},
        CaptureCase{"SilentFailure", {"", "", 3, errors::New("exit status 3")}, "exit status 3"}),
    [](const auto& info) { return info.param.name; });

// A program that hangs or floods costs its limit and nothing more: the run fails naming the
// program and the limit, or, where the program itself finished in time, keeps its answer; in
// every case its whole process group is gone afterwards.
struct LimitCase {
  const char* name;
  std::string body;     // of a shell script, which first notes its process id in "pid"
  std::string wantErr;  // after the program's path and ": "; empty for no error
  std::string wantOut;
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class RunLimit : public testing::TestWithParam<LimitCase> {};

// Whether the process group has no living member (a zombie is dead, only not yet reaped by
// whoever adopted it), once its killed members have had a moment to go.
bool groupGone(pid_t group) {
  auto living = [group] {
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      if (!std::isdigit(static_cast<unsigned char>(e.path().filename().string()[0]))) continue;
      std::ifstream in(e.path() / "stat");
      std::string stat(std::istreambuf_iterator<char>(in), {});
      size_t end = stat.rfind(')');
      if (end == std::string::npos) continue;
      std::istringstream fields(stat.substr(end + 1));
      char state = 0;
      pid_t parent = 0, pgrp = 0;
      fields >> state >> parent >> pgrp;
      if (pgrp == group && state != 'Z') return true;
    }
    return false;
  };
  for (int tries = 0; tries < 100; ++tries) {
    if (!living()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST_P(RunLimit, EndsTheWholeGroupAtTheLimit) {
  const auto& c = GetParam();
  tempDir dir;
  std::string prog = dir.script("prog", "echo $$ > " + dir.path() + "/pid\n" + c.body);
  const RunLimits limits{.timeout = std::chrono::milliseconds(500),
                         .maxOutput = size_t{1} << 20,
                         .grace = std::chrono::milliseconds(300)};
  auto started = std::chrono::steady_clock::now();
  CommandOutput out = RunProcess(prog, {}, limits);
  auto took = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(errText(out.Err), c.wantErr.empty() ? "<none>" : prog + ": " + c.wantErr);
  EXPECT_EQ(out.Stdout, c.wantOut);
  if (!c.wantErr.empty()) {
    EXPECT_EQ(out.ExitStatus, -1);
  }
  // Generous: what it catches is a run that waits for the program (100 s).
  EXPECT_LT(took, std::chrono::seconds(10));
  pid_t group = 0;
  std::ifstream(dir.path() + "/pid") >> group;
  ASSERT_GT(group, 0);
  EXPECT_TRUE(groupGone(group)) << "process group " << group << " outlived the run";
  ::kill(-group, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunLimit,
    testing::Values(
        LimitCase{"NeverExits", "echo partial; exec sleep 100", "no answer within 500 ms", ""},
        // An ignored signal stays ignored across exec: only SIGKILL ends this one.
        LimitCase{"IgnoresTerm", "trap '' TERM; exec sleep 100", "no answer within 500 ms", ""},
        LimitCase{"ClosesItsOutputAndHangs", "exec >&- 2>&-; exec sleep 100",
                  "no answer within 500 ms", ""},
        LimitCase{"GrandchildHangs", "sh -c 'sleep 100'", "no answer within 500 ms", ""},
        // Finished in time: its own answer counts; the child holding the pipe is ended.
        LimitCase{"LeavesAChildHoldingItsOutput", "echo done; sleep 100 &", "", "done\n"},
        LimitCase{"LeavesAChildHoldingItsErrors", "echo done; sleep 100 >/dev/null &", "",
                  "done\n"},
        LimitCase{"OutputPastTheBound", "head -c 3000000 /dev/zero", "output larger than 1 MiB",
                  ""},
        LimitCase{"ErrorsPastTheBound", "echo fine; head -c 3000000 /dev/zero >&2",
                  "output larger than 1 MiB", ""},
        LimitCase{"FloodsWithoutEnd", "exec cat /dev/zero", "output larger than 1 MiB", ""},
        LimitCase{"OutputAtTheBound", "head -c 1048576 /dev/zero | tr '\\0' x", "",
                  std::string(size_t{1} << 20, 'x')}),
    [](const auto& info) { return info.param.name; });

TEST(RunProcess, ConfiguredTimeoutBoundsRunsWithoutLimitsOfTheirOwn) {
  tempDir dir;
  std::string prog = dir.script("prog", "exec sleep 100");
  SetCommandTimeout(1);
  CommandOutput out = RunProcess(prog, {});
  SetCommandTimeout(0);  // back to the default
  EXPECT_EQ(errText(out.Err), prog + ": no answer within 1 s");
}

}  // namespace
}  // namespace kelvane::env
