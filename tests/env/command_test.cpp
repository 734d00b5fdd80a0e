#include "env/command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "env/childEnvironment.h"
#include "support/emulation.h"
#include "support/refuseClone3.h"
#include "tempDir.h"

namespace kelvane::env {
namespace {

std::string errText(const Error& e) { return e ? e->Error() : "<none>"; }

// For its scope the test's standard input is a pipe holding a request, as the plug-in's own is
// when the agent starts it: a child that inherited it would read the request.
class requestOnStandardInput {
 public:
  requestOnStandardInput() : saved_(::dup(0)) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    (void)!::write(fds[1], "GET / HTTP/1.1\r\n\r\n", 18);
    ::close(fds[1]);
    ::dup2(fds[0], 0);
    ::close(fds[0]);
  }
  ~requestOnStandardInput() {
    ::dup2(saved_, 0);
    ::close(saved_);
  }
  requestOnStandardInput(const requestOnStandardInput&) = delete;
  requestOnStandardInput& operator=(const requestOnStandardInput&) = delete;

 private:
  int saved_;
};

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

// A streamed output has no bound and is never held: the sink gets all of it, in order, while
// standard error is captured as ever.
TEST(RunProcess, StreamedOutputPastTheBoundReachesTheSinkWhole) {
  tempDir dir;
  auto prog =
      dir.script("stream", "echo warn >&2\nhead -c 5000000 /dev/zero | tr '\\0' o\necho; exit 3");
  std::string tail;
  size_t bytes = 0, others = 0;
  CommandOutput out =
      RunProcess(prog, {}, RunLimits{.maxOutput = 1 << 20}, [&](std::string_view piece) {
        bytes += piece.size();
        for (char c : piece) others += c != 'o';
        tail = std::string(piece.substr(piece.size() - std::min<size_t>(piece.size(), 2)));
      });
  EXPECT_EQ(bytes, 5000001u);
  EXPECT_EQ(others, 1u);
  EXPECT_EQ(tail.back(), '\n');
  EXPECT_EQ(out.Stdout, "");
  EXPECT_EQ(out.Stderr, "warn\n");
  EXPECT_EQ(errText(out.Err), "exit status 3");
  EXPECT_FALSE(out.Dropped);
}

TEST(RunProcess, StreamedRunPastItsDeadlineIsDropped) {
  tempDir dir;
  auto prog = dir.script("slow", "echo started; exec sleep 10");
  std::string seen;
  CommandOutput out = RunProcess(prog, {}, RunLimits{.timeout = std::chrono::milliseconds(300)},
                                 [&](std::string_view piece) { seen += piece; });
  EXPECT_EQ(seen, "started\n");
  EXPECT_TRUE(out.Dropped);
  EXPECT_EQ(errText(out.Err), prog + ": no answer within 300 ms");
}

TEST(RunProcess, ChildGetsOnlyTheStandardDescriptorsAndAnEmptyInput) {
  // A descriptor opened without close-on-exec, as a library might, must not reach the child.
  int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 0);
  CommandOutput out;
  {
    requestOnStandardInput request;
    out = RunProcess(
        "bash", {"-c", "ls /proc/$$/fd; readlink /proc/$$/fd/0; wc -c; readlink /proc/$$/fd/[12]"});
  }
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

// The plug-in's own variables stay its own; the working directory is shared.
TEST(RunProcess, ChildGetsTheChildEnvironmentAndTheWorkingDirectory) {
  tempDir dir;
  ::setenv("KELVANE_NOT_FOR_CHILDREN", "1", 1);
  std::string before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  CommandOutput out = RunProcess("env", {});
  CommandOutput pwd = RunProcess("pwd", {"-P"});
  std::filesystem::current_path(before);
  ::unsetenv("KELVANE_NOT_FOR_CHILDREN");
  std::string expected;
  for (const auto& entry : processChildEnvironment().env.entries) expected += entry + "\n";
  EXPECT_EQ(out.Stdout, expected);
  EXPECT_EQ(pwd.Stdout, std::filesystem::canonical(dir.path()).string() + "\n");
}

struct OutcomeCase {
  const char* name;
  std::string body;  // of a shell script; empty to run a program that does not exist
  std::string wantErr;
  int wantStatus;
  friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class RunOutcome : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcome, ReportsHowTheChildEnded) {
  const auto& c = GetParam();
  if (c.body.empty()) KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSpawnErrors);
  tempDir dir;
  std::string prog = c.body.empty() ? "kelvane-no-such-program" : dir.script("prog", c.body);
  CommandOutput out = RunProcess(prog, {});
  EXPECT_EQ(errText(out.Err), c.wantErr);
  EXPECT_EQ(out.ExitStatus, c.wantStatus);
  EXPECT_EQ(out.NotFound, c.body.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunOutcome,
    ::testing::Values(OutcomeCase{"Success", "true", "<none>", 0},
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

class CaptureRule : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(CaptureRule, OutputFirstThenErrorTextThenExit) {
  EXPECT_EQ(errText(captureError(GetParam().out)), GetParam().wantErr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CaptureRule,
    ::testing::Values(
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
  std::chrono::milliseconds timeout{500};
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class RunLimit : public ::testing::TestWithParam<LimitCase> {};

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
  const RunLimits limits{
      .timeout = c.timeout, .maxOutput = size_t{1} << 20, .grace = std::chrono::milliseconds(300)};
  auto started = std::chrono::steady_clock::now();
  CommandOutput out = RunProcess(prog, {}, limits);
  auto took = std::chrono::steady_clock::now() - started;

  EXPECT_EQ(errText(out.Err), c.wantErr.empty() ? "<none>" : prog + ": " + c.wantErr);
  EXPECT_EQ(out.Stdout, c.wantOut);
  EXPECT_EQ(out.Stderr, "");  // no case writes there in time
  if (!c.wantErr.empty()) {
    EXPECT_EQ(out.ExitStatus, -1);
  }
  EXPECT_EQ(out.TimedOut, c.wantErr.starts_with("no answer within"));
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
    ::testing::Values(
        LimitCase{"NeverExits", "echo partial; exec sleep 100", "no answer within 500 ms", ""},
        // An ignored signal stays ignored across exec: only SIGKILL ends this one.
        LimitCase{"IgnoresTerm", "trap '' TERM; exec sleep 100", "no answer within 500 ms", ""},
        LimitCase{"ClosesItsOutputAndHangs", "exec >&- 2>&-; exec sleep 100",
                  "no answer within 500 ms", ""},
        LimitCase{"GrandchildHangs", "sh -c 'sleep 100'", "no answer within 500 ms", ""},
        // Finished in time: its own answer counts. The child it left holding a pipe loses it
        // at the grace after the exit, long before the deadline and before it writes again.
        LimitCase{"LeavesAChildHoldingItsOutput", "echo done; (sleep 4; echo late) &", "", "done\n",
                  std::chrono::seconds(20)},
        LimitCase{"LeavesAChildHoldingItsErrors",
                  "echo done; (sleep 4; echo late >&2; echo late) >/dev/null &", "", "done\n",
                  std::chrono::seconds(20)},
        LimitCase{"OutputPastTheBound", "head -c 3000000 /dev/zero", "output larger than 1 MiB",
                  ""},
        LimitCase{"ErrorsPastTheBound", "echo fine; head -c 3000000 /dev/zero >&2",
                  "output larger than 1 MiB", ""},
        LimitCase{"FloodsWithoutEnd", "exec cat /dev/zero", "output larger than 1 MiB", ""},
        LimitCase{"OutputAtTheBound", "head -c 1048576 /dev/zero | tr '\\0' x", "",
                  std::string(size_t{1} << 20, 'x')}),
    [](const auto& info) { return info.param.name; });

// What body returns, run in a child process of the test: for what must stay with that process
// (a seccomp filter, the runner's closed state) or end with it.
std::string inChildProcess(const std::function<std::string()>& body) {
  int report[2];
  if (::pipe(report) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(report[0]);
    std::string text = body();
    (void)!::write(report[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(report[1]);
  std::string got;
  char buf[4096];
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) got.append(buf, n);
  ::close(report[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return got;
}

// Where clone3 is refused with EPERM the child is started by fork and exec instead, and is the
// same child: only the standard descriptors, an empty input, a process group of its own, the
// default action for SIGPIPE; start failures read as they read otherwise. Run in a child
// process of the test, which the refusal stays with.
TEST(RunProcess, StartsTheSameChildWhereClone3IsRefused) {
  if (!kelvane::testing::Clone3RefusalTakes()) {
    KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSeccompFilters);
  }
  tempDir dir;
  auto plain = dir.file("plain", "#!/bin/sh\necho hi\n", 0644);
  std::string got = inChildProcess([&] {
    std::string text;
    if (!kelvane::testing::RefuseClone3()) {
      text = "no filter";
    } else {
      std::signal(SIGPIPE, SIG_IGN);
      int leaky = ::open("/dev/null", O_RDONLY);  // without close-on-exec
      requestOnStandardInput request;
      CommandOutput out =
          RunProcess("bash", {"-c",
                              "ls /proc/$$/fd; readlink /proc/$$/fd/0; wc -c; "
                              "[ \"$(cut -d' ' -f5 /proc/$$/stat)\" = $$ ] && echo own-group; "
                              "trap -p PIPE; echo end"});
      ::close(leaky);
      text = out.Stdout + errText(out.Err) + "\n" +
             errText(RunProcess("kelvane-no-such-program", {}).Err) + "\n" +
             errText(RunProcess(plain, {}).Err) + "\n";
    }
    return text;
  });
  EXPECT_EQ(got,
            "0\n1\n2\n/dev/null\n0\nown-group\nend\n<none>\n"
            "cannot start \"kelvane-no-such-program\": no such program in the search path\n"
            "cannot start \"" +
                plain + "\": permission denied\n");
}

TEST(RunProcess, ConfiguredTimeoutBoundsRunsWithoutLimitsOfTheirOwn) {
  tempDir dir;
  std::string prog = dir.script("prog", "exec sleep 100");
  SetCommandTimeout(1);
  CommandOutput out = RunProcess(prog, {});
  SetCommandTimeout(0);  // back to the default
  EXPECT_EQ(errText(out.Err), prog + ": no answer within 1 s");
}

// Left to the configuration, a run has 30 s; a configured value that is not positive is the same.
TEST(RunProcess, DefaultDeadlineIsThirtySeconds) {
  EXPECT_EQ(CommandTimeout(), std::chrono::seconds(30));
  EXPECT_EQ(RunLimits{}.timeout, std::chrono::seconds(30));
  for (int64_t notPositive : {0, -7}) {
    SetCommandTimeout(45);
    SetCommandTimeout(notPositive);
    EXPECT_EQ(CommandTimeout(), std::chrono::seconds(30)) << notPositive;
  }
}

// The plug-in ignores SIGPIPE for its own answer's write; a pipeline stage of a program it runs
// must still end quietly when the stage after it has had enough.
TEST(RunProcess, PipelineStagesEndQuietlyThoughThePluginIgnoresSigpipe) {
  auto before = std::signal(SIGPIPE, SIG_IGN);
  CommandOutput out = RunProcess("bash", {"-c", "yes | head -n 1"});
  std::signal(SIGPIPE, before);
  EXPECT_EQ(out.Err, nullptr) << errText(out.Err);
  EXPECT_EQ(out.Stdout, "y\n");
  EXPECT_EQ(out.Stderr, "");
}

// Each run gives back every descriptor it opened (the pipes, the process descriptor).
TEST(RunProcess, RunsLeaveNoDescriptorOpen) {
  auto open = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  auto before = open();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunProcess("true", {}).Err, nullptr);
  EXPECT_EQ(open(), before);
}

// At the deadline the group is first asked to end: a program may clean up on SIGTERM.
TEST(RunProcess, GroupIsAskedToEndBeforeItIsKilled) {
  tempDir dir;
  std::string prog = dir.script(
      "prog", "trap 'echo term > " + dir.path() + "/asked; exit 0' TERM\nsleep 100 & wait");
  CommandOutput out = RunProcess(prog, {}, RunLimits{.timeout = std::chrono::milliseconds(300)});
  EXPECT_EQ(errText(out.Err), prog + ": no answer within 300 ms");
  std::string asked;
  std::ifstream(dir.path() + "/asked") >> asked;
  EXPECT_EQ(asked, "term");
}

// On the process's way out every run still going loses its whole group, the program's children
// too, and no program starts after. Run in a child process of the test, which ends as the
// plug-in does, at once, without waiting for the run.
TEST(EndRunningCommands, EndsEveryMemberOfEveryGroupAndRefusesNewRuns) {
  tempDir dir;
  const std::string started = dir.path() + "/started";
  std::string prog = dir.script("prog", "echo $$ > " + started + ".tmp; sleep 100 & mv " + started +
                                            ".tmp " + started + "; wait");
  std::string got = inChildProcess([&] {
    std::thread([&] { (void)RunProcess(prog, {}); }).detach();
    for (int tries = 0; tries < 1000 && !std::filesystem::exists(started); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EndRunningCommands();
    return errText(RunProcess("true", {}).Err);
  });
  EXPECT_EQ(got, "cannot start \"true\": the plug-in is ending");
  pid_t group = 0;
  std::ifstream(started) >> group;
  ASSERT_GT(group, 0) << "the program never started";
  EXPECT_TRUE(groupGone(group)) << "process group " << group << " outlived the process";
  ::kill(-group, SIGKILL);
}

}  // namespace
}  // namespace kelvane::env
