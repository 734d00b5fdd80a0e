#pragma once
// Runs the built plug-in as the agent does: a request on standard input, the answer read back.
// A run may see fixture files over real paths and fake tools first on PATH, so that an answer
// depends on nothing of this machine.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::e2e {

// What a fake tool prints (any bytes) and how it ends.
struct ToolAnswer {
  std::string out{};
  std::string err{};
  int status = 0;
};

// A fake tool answers by its whole argument list, the arguments joined by single blanks. Any
// other list gets `otherwise`; without it the tool fails with status 97 and names the list on
// standard error, so that a command line nobody expected shows in the answer.
struct FakeTool {
  std::map<std::string, ToolAnswer> byArgs{};
  std::optional<ToolAnswer> otherwise{};
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when the process did not exit normally
  // The argument lists each fake tool of the run was called with, in order, joined by blanks.
  std::map<std::string, std::vector<std::string>> calls{};
};

struct RunOptions {
  std::vector<std::string> args{};           // after argument 0
  std::string cwd{};                         // empty: the test's working directory
  std::string binary{};                      // empty: the built executable
  std::map<std::string, std::string> env{};  // added to the test's environment
  std::vector<std::string> unset{};          // removed from it (before `env` is added)
  // Put first on PATH for this run, by name.
  std::map<std::string, FakeTool> tools{};
  // Standard output is a pipe whose reader has gone before the plug-in starts; `out` stays
  // empty.
  bool closedOutput = false;
  // Called once the plug-in has logged "Starting" on standard error and before the request is
  // written: what it does happens between the plug-in's start-up and its request.
  std::function<void()> afterStart{};
  // Standard input or output is a non-blocking pipe, as an agent may hand it over, with a slow
  // peer: the request is written, or the answer read, only a second after the start.
  bool nonBlockingInput = false;
  bool nonBlockingOutput = false;
  // A run still going after this long is ended, with all it started, like one that hangs; zero
  // for no limit.
  std::chrono::seconds timeLimit{0};
  // The address space the plug-in may take, so that a run reading without end fails instead of
  // taking the machine's memory; zero for no limit. Sanitized builds, whose shadow memory alone
  // is larger, run without it.
  size_t memoryLimit = 0;

  // Any of the following runs the plug-in in a mount namespace of its own (unshare -m), so it
  // needs root: call privateNamespacesUnavailable() first. The host's mount table never changes.

  // Real path -> file (or directory) whose content the path shows. A path that does not exist,
  // or whose directories do not, is made inside the namespace: the deepest directory that exists
  // is replaced there by a tmpfs holding links to its former entries. Under /proc such a
  // replacement is a snapshot: processes started later have no /proc/<pid> through it, and
  // /proc/self reads as a link (it still leads to the reader's own directory).
  std::map<std::string, std::string> files{};
  // Real path -> files the path shows at its first, second, ... opening (the last one from
  // then on), e.g. two readings of /proc/stat.
  std::map<std::string, std::vector<std::string>> readings{};
  // Paths at which a file system of its own is mounted, each named as its path (a source of
  // /dev/sdz1 for /dev/sdz1), 4 MiB large with 1 MiB used: space figures that never change.
  std::vector<std::string> disks{};
  // Also a network namespace of its own: the only interface is lo, with index 1.
  bool privateNetwork = false;
};

// A program of the plug-in's architecture (the built plug-in, a copy of it or a link to it) runs
// through the emulator when the build is for another architecture.
RunResult runPlugin(const std::string& input, const RunOptions& options = {});

// The words that start the built plug-in: its path, after the emulator's (qemu's) when the build
// is for another architecture, which this machine runs through it alone (no binfmt entry).
std::vector<std::string> pluginCommand();
// The same words shell-quoted on one line, for the scripts of the tests that start it.
std::string pluginShellCommand();
// Any program and its arguments shell-quoted on one line, after the emulator's words when it is
// one of the plug-in's architecture (a test's own helper program), as runPlugin starts it.
std::string shellCommand(const std::vector<std::string>& argv);
// The emulator's words, or nothing for a build of this machine's architecture.
const std::vector<std::string>& emulator();
// Why a run with readings cannot be made under the emulator (qemu has no fanotify_init, which
// serves them), or nothing; on the machine itself a failing fanotify_init fails the run instead.
std::optional<std::string> readingsUnavailable();
// Ends a test whose runs need readings when they cannot be made, as a skip with the reason.
#define KELVANE_NEED_READINGS()                            \
  if (auto why_ = ::kelvane::e2e::readingsUnavailable()) { \
    GTEST_SKIP() << *why_;                                 \
  }

// Runs any program (argv[0] looked up on PATH) with input on its standard input.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& input);

// The processes working in `dir` (a run's working directory, which every program it starts
// inherits) once those on their way out have had a few seconds to go; each one found is killed,
// so that a failing test leaves nothing behind.
std::vector<int> survivorsWorkingIn(const std::string& dir);

// Why runs with files, readings or a private network cannot be made here (not root, unshare
// missing or refused), or nothing when they can.
std::optional<std::string> privateNamespacesUnavailable(bool network = false);
// Under CI=true: CI runs as root where namespaces can be made, so a lost run is a failure there.
bool skipsMustFail();
// Ends the test when runs in private namespaces cannot be made: a skip, or under CI a failure.
#define KELVANE_NEED_PRIVATE_NAMESPACES(...)                                                  \
  if (auto why_ = ::kelvane::e2e::privateNamespacesUnavailable(__VA_ARGS__)) {                \
    if (::kelvane::e2e::skipsMustFail()) FAIL() << "end-to-end run lost under CI: " << *why_; \
    GTEST_SKIP() << *why_;                                                                    \
  }

// A test that ctest ends at its time limit never runs its destructors: a TempDir is named for
// its process, and the first one a later test process makes removes, under root, those whose
// process is gone (a suite running beside this one keeps its own).
void removeLeftDirectories(const std::filesystem::path& root);

// A fresh empty directory, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  // Writes a script that can be run, e.g. a fake tool put first on PATH.
  void writeExecutable(const std::string& name, const std::string& script) const;
  // Writes `tool` as the executable `name`; its calls are logged beside it (see calls()).
  void writeFakeTool(const std::string& name, const FakeTool& tool) const;
  // The argument lists the fake tool `name` was called with, in order.
  std::vector<std::string> calls(const std::string& name) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// A file under tests/fixtures: its path, and its content.
std::string fixture(const std::string& name);
std::string readFixture(const std::string& name);

// A GET request for path with an optional transaction id.
std::string getRequest(const std::string& path, const std::string& transactionID = "");

// The answer split at the empty line.
struct Answer {
  std::string head;
  std::string body;
};
Answer splitAnswer(const std::string& out);

// What keeps a run from having ended with exactly one well-formed answer carrying the
// transaction id, or "" when nothing does: exit status 0; a status line of 200, 204, 404 or
// 500; "Connection: close"; header lines sorted by name; a JSON body for a JSON answer, none for
// 204, an error code and a text for an error answer; nothing after the one answer.
std::string answerProblems(const RunResult& r, const std::string& transactionID);

// Every UTC time stamp of RFC 3339 form replaced by kTimePlaceholder: the one part of a data
// answer that changes from run to run. A time with another offset stays, and shows.
inline constexpr const char* kTimePlaceholder = "<time>";
std::string maskTimes(const std::string& text);

}  // namespace kelvane::e2e
