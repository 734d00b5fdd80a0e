/*
 * Runs the system Env against real children, files and directories, and a scripted FakeEnv where
 * the command line or the outcome has to be fixed in advance. One table of shell scripts drives
 * both the buffered and the streamed command path, which holds the two to the same choice between
 * output, error text and exit status. Later groups cover shell one-liners, the proc directory,
 * entry counts, the program's own directory and bounded file reads, with some results passed on to
 * procParser to show that they parse. The ExeDir tests change the working directory and the
 * argument list of the whole process, so their fixture restores both after each test.
 */
#include "env/env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "env/command.h"
#include "env/envImpl.h"
#include "exception/exception.h"
#include "procParser/parser.h"
#include "support/emulation.h"
#include "support/fakeEnv.h"
#include "tempDir.h"
#include "utils/args.h"

namespace kelvane::env {
namespace {

// A null Error means success. Giving it a text lets success and failure be compared as strings,
// with no null to dereference.
std::string errText(const Error& e) { return e ? e->Error() : "<none>"; }

// ASSERT macros need a function returning void, so a failed read is recorded with EXPECT and
// yields "", and the calling test goes on.
std::string readAll(utils::Reader& r) {
  auto text = utils::ReadAll(r);
  EXPECT_TRUE(text) << text.error()->Error();
  return text ? *text : "";
}

// Each call hands back the same shared object, as FactoryEnv checks, so a test cannot count on a
// fresh one.
std::shared_ptr<Env> newEnv() { return SystemEnv(); }

TEST(FactoryEnv, GivesTheStatelessImplementation) {
  auto a = SystemEnv();
  ASSERT_NE(dynamic_cast<envImpl*>(a.get()), nullptr);
  // Shared pointers compare by address: this fails if a second call builds another object, even an
  // equal one.
  EXPECT_EQ(a, SystemEnv());
}

struct ReaderCase {
  const char* name;
  std::string body;  // of a shell script
  std::string wantOut;
  std::string wantErr;
  friend void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }
};

class CommandReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CommandReader, AppliesTheCaptureRuleToARealChild) {
  const auto& c = GetParam();
  tempDir dir;
  auto res = newEnv()->GetCommandReader(dir.script("prog", c.body), {});
  EXPECT_EQ(errText(res.err), c.wantErr);
  // The stream must exist even when err is set: OnlyErrorTextWithExitZero expects an error and
  // still reads an empty stream.
  ASSERT_NE(res.stream, nullptr);
  EXPECT_EQ(readAll(*res.stream), c.wantOut);
  EXPECT_EQ(res.stream->Close(), nullptr);
}

// Any standard output wins and clears the error, then error text is passed on unchanged, and only
// a silent child is judged by its exit. So "echo warn >&2; echo data; exit 3" gives "data\n" and
// no error, while "exit 4" alone gives "exit status 4".
const ReaderCase kReaderCases[] = {
    {"OutputDespiteFailingExit", "echo line; exit 1", "line\n", "<none>"},
    {"OutputDespiteErrorText", "echo warn >&2; echo data; exit 3", "data\n", "<none>"},
    {"OnlyErrorTextWithExitZero", "echo oops >&2", "", "oops\n"},
    {"ErrorTextBeatsExitStatus", "printf 'no line end' >&2; exit 2", "", "no line end"},
    {"SilentSuccess", "exit 0", "", "<none>"},
    {"SilentFailure", "exit 4", "", "exit status 4"},
    {"KilledAfterOutput", "echo partial; kill -9 $$", "partial\n", "<none>"},
    {"KilledSilently", "kill -9 $$", "", "signal: 9"}};

INSTANTIATE_TEST_SUITE_P(Table, CommandReader, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return info.param.name; });

// A streamed run follows the same rule, its output handed over as it comes.
class StreamedCommand : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(StreamedCommand, AppliesTheCaptureRuleToARealChild) {
  const auto& c = GetParam();
  tempDir dir;
  std::string streamed;
  // Only the error is returned; the output is seen through the sink alone. The sink may be called
  // more than once, so it appends.
  Error err = newEnv()->StreamCommandOutput(dir.script("prog", c.body), {},
                                            [&](std::string_view piece) { streamed += piece; });
  EXPECT_EQ(errText(err), c.wantErr);
  EXPECT_EQ(streamed, c.wantOut);
}

INSTANTIATE_TEST_SUITE_P(Table, StreamedCommand, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return info.param.name; });

// By the ordinary rule "partial\n" would hide the error. Dropped overrides that, because output
// cut short by a limit must not pass for a full answer.
TEST(StreamedRun, ADroppedRunFailsWhateverItHandedOver) {
  kelvane::testing::FakeEnv fake;
  CommandOutput stopped{"partial\n", "", -1, errors::New("ps: no answer within 30 s")};
  stopped.Dropped = true;
  fake.SetCommand("ps -A", stopped);
  std::string streamed;
  Error err = fake.StreamCommandOutput("ps", {"-A"}, [&](std::string_view p) { streamed += p; });
  EXPECT_EQ(errText(err), "ps: no answer within 30 s");
  EXPECT_EQ(streamed, "partial\n");
}

TEST(CommandReader, MissingProgramFailsWithAnEmptyStream) {
  KELVANE_SKIP_UNDER_EMULATION(kelvane::emulation::kSpawnErrors);
  auto res = newEnv()->GetCommandReader("kelvane-no-such-program", {"-x"});
  ASSERT_NE(res.err, nullptr);
  // Checks only that the message names the program in quotes, so the reason after it may be worded
  // differently.
  EXPECT_NE(res.err->Error().find("\"kelvane-no-such-program\""), std::string::npos)
      << res.err->Error();
  ASSERT_NE(res.stream, nullptr);
  EXPECT_EQ(readAll(*res.stream), "");
}

TEST(CommandReader, PassesNameAndArgumentsToTheRun) {
  kelvane::testing::FakeEnv fake;
  // Exit status 1 comes with output on purpose: the capture rule has to turn it into success here
  // too.
  fake.SetCommand("lsblk -l -n", CommandOutput{"sda 8:0\n", "", 1, errors::New("exit status 1")});
  auto res = fake.GetCommandReader("lsblk", {"-l", "-n"});
  EXPECT_EQ(res.err, nullptr);
  EXPECT_EQ(readAll(*res.stream), "sda 8:0\n");
  // The whole list is compared, so a second run or a changed argument order would fail.
  EXPECT_EQ(fake.ran, (std::vector<std::string>{"lsblk -l -n"}));
}

// Unlike in ReaderCase, an empty wantErr means success here; when it is set, want is not looked
// at.
struct BashCase {
  const char* name;
  std::string script;
  std::string want;
  std::string wantErr;
  friend void PrintTo(const BashCase& c, std::ostream* os) { *os << c.name; }
};

class ExecuteBash : public ::testing::TestWithParam<BashCase> {};

TEST_P(ExecuteBash, TrimsTheOutputOrFailsWithAnEmptyText) {
  const auto& c = GetParam();
  auto got = newEnv()->ExecuteBash(c.script);
  if (c.wantErr.empty()) {
    ASSERT_TRUE(got) << got.error()->Error();
    EXPECT_EQ(*got, c.want);
  } else {
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error()->Error(), c.wantErr);
  }
}

// Trimming applies to the output only: the error text "bad thing\n" keeps its line end. It also
// comes after the capture rule, so "echo '   '" counts as output and succeeds with an empty text
// instead of failing as a silent run would. White space inside the text stays, as the two blanks
// in "3 days,  2 users" show.
INSTANTIATE_TEST_SUITE_P(
    Table, ExecuteBash,
    ::testing::Values(BashCase{"BlankLinesAroundAWord", "printf '\\n\\nword\\n\\n'", "word", ""},
                      BashCase{"InnerSpaceStays", "printf ' \\t 3 days,  2 users \\r\\n'",
                               "3 days,  2 users", ""},
                      BashCase{"PipelinesWork", "echo 'a b c' | awk '{print $2}'", "b", ""},
                      BashCase{"OutputDespiteFailure", "echo 12; exit 1", "12", ""},
                      BashCase{"OnlyWhiteSpaceOutput", "echo '   '", "", ""},
                      BashCase{"ErrorText", "echo 'bad thing' >&2", "", "bad thing\n"},
                      BashCase{"ExitStatus", "exit 3", "", "exit status 3"}),
    [](const auto& info) { return info.param.name; });

TEST(ExecuteBashCall, RunsBashWithTheScriptAsOneArgument) {
  // The fake keys on the blank-joined line, so check the argument split with a counting subclass.
  struct recordingEnv final : kelvane::testing::FakeEnv {
    // ExecuteBash reaches the child through this virtual call, so overriding it shows the real
    // argument vector and starts no process.
    CommandOutput RunCommand(const std::string& name,
                             const std::vector<std::string>& args) override {
      seen = args;
      // With the name put in front, one comparison covers both the program and the split of its
      // arguments.
      seen.insert(seen.begin(), name);
      return CommandOutput{"\n 42 \n", "", 0, nullptr};
    }
    std::vector<std::string> seen;
  } fake;
  auto got = fake.ExecuteBash("uptime | awk '{print $3}'");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, "42");
  EXPECT_EQ(fake.seen, (std::vector<std::string>{"bash", "-c", "uptime | awk '{print $3}'"}));
}

// The one-liners are POSIX: where bash is not installed, /bin/sh runs them.
TEST(RunShell, TakesTheSystemShellOnlyWhereBashIsMissing) {
  // Carries the same mark that RunProcess sets for a program absent from the search path:
  // NotFound, besides the error and the status of -1.
  CommandOutput missing{"", "", -1, errors::New("cannot start \"bash\": no such program")};
  missing.NotFound = true;
  struct {
    const char* name;
    std::optional<CommandOutput> bash;  // nullopt: bash answers
    std::vector<std::string> ran;
  } cases[] = {
      {"BashInstalled", std::nullopt, {"bash -c echo up"}},
      {"BashMissing", missing, {"bash -c echo up", "/bin/sh -c echo up"}},
  };
  for (const auto& c : cases) {
    kelvane::testing::FakeEnv fake;
    fake.SetCommand("bash -c echo up", c.bash.value_or(kelvane::testing::Printed("up\n")));
    // Both shells print the same text, so the result alone cannot tell which one answered; the
    // list in fake.ran does. It also shows that bash is tried first and that /bin/sh is left alone
    // once bash has answered.
    fake.SetCommand("/bin/sh -c echo up", kelvane::testing::Printed("up\n"));
    auto got = fake.ExecuteBash("echo up");
    ASSERT_TRUE(got) << c.name;
    EXPECT_EQ(*got, "up") << c.name;
    EXPECT_EQ(fake.ran, c.ran) << c.name;
  }
}

TEST(ProcRoot, HostProcChoosesTheDirectory) {
  struct {
    const char* value;  // null: unset
    const char* want;
  } cases[] = {{nullptr, "/proc"}, {"", "/proc"}, {"/host/proc", "/host/proc"}};
  for (const auto& c : cases) {
    // A new fake for each row keeps a HOST_PROC set by one from reaching the next.
    kelvane::testing::FakeEnv fake;
    // Leaving out the call is what makes the variable unset, so unset and empty are tested as
    // separate cases; both fall back to "/proc".
    if (c.value) fake.SetEnvVar("HOST_PROC", c.value);
    EXPECT_EQ(fake.ProcRoot(), c.want) << (c.value ? c.value : "(unset)");
  }
}

// The tree gives "a" four direct entries: one, two, .hidden and sub. The files x and y below sub
// count for "a/sub" only, so a recursive count would show up as a wrong number.
class DirectoryFileCount : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.file("a/one", "");
    dir_.file("a/two", "");
    dir_.file("a/.hidden", "");
    dir_.file("a/sub/x", "");
    dir_.file("a/sub/y", "");
    std::filesystem::create_directories(dir_.path() + "/empty");
    dir_.file("plain", "text");
  }
  std::string count(const std::string& pattern,
                    const std::vector<std::vector<std::string>>& lists) {
    auto s = newEnv()->GetDirectoryFileCount(pattern, lists);
    // The check is needed besides the returned text: "" is also the right answer for an empty
    // list, and a failure would otherwise look the same.
    EXPECT_TRUE(s);
    return s ? readAll(**s) : "";
  }
  tempDir dir_;
};

TEST_F(DirectoryFileCount, WithoutListsCountsThePatternItself) {
  const std::string& d = dir_.path();
  // Hidden entries count; "." and ".." do not.
  EXPECT_EQ(count(d + "/a", {}), d + "/a 4\n");
  EXPECT_EQ(count(d + "/empty", {}), d + "/empty 0\n");
  // A missing path and a plain file give 0 just as an empty directory does, with no error, so a
  // count of 0 does not prove that the directory exists.
  EXPECT_EQ(count(d + "/missing", {}), d + "/missing 0\n");
  EXPECT_EQ(count(d + "/plain", {}), d + "/plain 0\n");
  // Without lists the pattern is a plain path, not a format.
  EXPECT_EQ(count(d + "/%s", {}), d + "/%s 0\n");
}

TEST_F(DirectoryFileCount, OneLinePerListPositionInListOrder) {
  const std::string& d = dir_.path();
  // Each line holds the filled-in path, then the values that filled it, then the count.
  EXPECT_EQ(count(d + "/%s", {{"a", "missing", "empty", "plain"}}),
            d + "/a a 4\n" + d + "/missing missing 0\n" + d + "/empty empty 0\n" + d +
                "/plain plain 0\n");
  // Lists are walked side by side, not combined: position 0 gives "a" and "sub", position 1 gives
  // "a" and "none". That makes two lines, where a cross product would make four.
  EXPECT_EQ(count(d + "/%s/%s", {{"a", "a"}, {"sub", "none"}}),
            d + "/a/sub a sub 2\n" + d + "/a/none a none 0\n");
  // One empty list has no positions and so gives no lines, unlike no lists at all, which counts
  // the pattern itself.
  EXPECT_EQ(count(d + "/%s", {{}}), "");
  // With lists the pattern is a format, so "%%" stands for one percent sign: the path becomes
  // "/100%/a", which does not exist and counts 0.
  EXPECT_EQ(count(d + "/100%%/%s", {{"a"}}), d + "/100%/a a 0\n");
}

TEST_F(DirectoryFileCount, ProcessDescriptorsParseWithThePidAsKey) {
  std::string pid = std::to_string(::getpid());
  // Mixes this process, whose descriptors it can list, with process 1, whose descriptors may be
  // closed to it, and a number above any process id Linux gives out. Only the line for process 1
  // has no count checked, since that depends on the test's rights.
  auto s = newEnv()->GetDirectoryFileCount("/proc/%s/fd", {{pid, "1", "999999999"}});
  ASSERT_TRUE(s);
  // Columns count from 0, so the 1 makes the process id the key in "/proc/<pid>/fd <pid> <count>".
  // The key stays among the values, which is why three are expected below.
  auto d = procParser::Parse(procParser::Config{procParser::ModeTabular, true, 1, ""}, **s);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Lines.size(), 3u);
  ASSERT_NE(d->Find(pid), nullptr);
  const auto& self = d->Find(pid)->Values;
  ASSERT_EQ(self.size(), 3u);
  EXPECT_EQ(self[0], "/proc/" + pid + "/fd");
  EXPECT_GE(std::stoi(self[2]), 3);  // at least the standard streams
  ASSERT_NE(d->Find("999999999"), nullptr);
  EXPECT_EQ(d->Find("999999999")->Values[2], "0");
}

class ExeDir : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = utils::ProcessArgs(); }
  // Runs after a failed assertion too. Without it, a later test could start in a directory that no
  // longer exists or with a made-up program path.
  void TearDown() override {
    std::filesystem::current_path(cwd_);
    setArgs(saved_);
  }
  // Takes the strings by value because argv needs writable characters. An empty list passes a
  // count of 0, a process without even a program name.
  static void setArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    utils::SetProcessArgs(static_cast<int>(argv.size()), argv.data());
  }
  // Set when the fixture is built, before the test body can change the directory.
  std::string cwd_ = std::filesystem::current_path();
  std::vector<std::string> saved_;
};

TEST_F(ExeDir, RealProcessDirectoryHoldsTheProgram) {
  // qemu shows its guest's executable through /proc/self/exe to the guest's readlink and open
  // only: a stat of the path finds qemu itself.
  KELVANE_SKIP_UNDER_EMULATION("/proc/self/exe is qemu's own executable to stat");
  auto dir = newEnv()->GetExeDir();
  ASSERT_TRUE(dir) << dir.error()->Error();
  ASSERT_TRUE(dir->starts_with("/")) << *dir;
  // Compares the files themselves, not their paths, so a symbolic link on the way to the program
  // does no harm.
  EXPECT_TRUE(std::filesystem::equivalent(*dir + "/" + utils::ProcessName(), "/proc/self/exe"))
      << *dir;
}

TEST_F(ExeDir, InvocationPathMadeAbsoluteAndCleaned) {
  tempDir dir;
  std::filesystem::current_path(dir.path());
  // Read back instead of using dir.path(): the system reports the directory with symbolic links
  // resolved, and the expected paths must start the same way.
  std::string cwd = std::filesystem::current_path();
  struct {
    std::string arg0, want;
  } cases[] = {
      {"prog", cwd},
      {"./prog", cwd},
      {"", cwd},
      {"bin/prog", cwd + "/bin"},
      {"bin/../x/./y//prog", cwd + "/x/y"},
      {"../prog", std::filesystem::path(cwd).parent_path().string()},
      {"/usr//local/bin/prog", "/usr/local/bin"},
      {"/opt/tool/./", "/opt/tool"},
      {"/prog", "/"},
      {"/a/../../prog", "/"},
  };
  // The last element is dropped and the rest is cleaned as text; nothing here creates bin or x.
  // For "bin/../x/./y//prog", dropping prog leaves "bin/../x/./y", where ".." cancels bin and the
  // dot goes, giving "x/y" below the working directory. A ".." above the root stays at the root,
  // and a trailing slash means there is no last element to drop.
  for (const auto& c : cases) {
    setArgs({c.arg0, "cfg.json"});
    auto got = newEnv()->GetExeDir();
    ASSERT_TRUE(got) << c.arg0;
    EXPECT_EQ(*got, c.want) << c.arg0;
  }
}

TEST_F(ExeDir, FailureIsAnExceptionWithTheCause) {
  // With no arguments there is no invocation path to take a directory from.
  setArgs({});
  auto got = newEnv()->GetExeDir();
  ASSERT_FALSE(got);
  const exception::Exception* ex = exception::As(got.error());
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetErrorCode(), "EnvUnableToGetExeDirectory");
  EXPECT_NE(ex->GetInnerError(), nullptr);
}

TEST_F(ExeDir, RelativePathInARemovedDirectoryFails) {
  {
    // The inner scope removes the directory while the process is still in it, which is what makes
    // getcwd fail below.
    tempDir dir;
    std::filesystem::current_path(dir.path());
  }  // the working directory is gone now
  setArgs({"./prog"});
  auto got = newEnv()->GetExeDir();
  ASSERT_FALSE(got);
  const exception::Exception* ex = exception::As(got.error());
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetErrorCode(), "EnvUnableToGetExeDirectory");
  ASSERT_NE(ex->GetInnerError(), nullptr);
  EXPECT_EQ(ex->GetInnerError()->Error(), "getcwd: no such file or directory");

  // An absolute invocation path needs no working directory.
  setArgs({"/opt/x/prog"});
  auto abs = newEnv()->GetExeDir();
  ASSERT_TRUE(abs);
  EXPECT_EQ(*abs, "/opt/x");
}

// One MiB, for tests that are not about the bound.
constexpr size_t kAnyBound = 1 << 20;

TEST(FileReader, ReadsTheWholeFileUntilClosed) {
  std::string path = std::string(KELVANE_FIXTURES) + "/meminfo.txt";
  std::ifstream in(path, std::ios::binary);
  std::stringstream want;
  want << in.rdbuf();

  auto f = newEnv()->GetFileReader(path, kAnyBound);
  ASSERT_TRUE(f) << f.error()->Error();
  // Compared with a separate binary read of the same fixture, so lost or altered bytes show up.
  EXPECT_EQ(readAll(**f), want.str());
  EXPECT_EQ((*f)->Close(), nullptr);
  // A closed file reads and closes no more.
  char c;
  EXPECT_FALSE((*f)->Read(&c, 1));
  EXPECT_NE((*f)->Close(), nullptr);
}

// Only a regular file opens: a FIFO would wait for a writer, a device never ends. Whatever is
// refused fails as the system words a failed opening.
TEST(FileReader, OpensOnlyRegularFiles) {
  tempDir dir;
  std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The reasons are the system's texts for ENOENT, EISDIR and EINVAL with a small first letter.
  // The last also covers what exists and could be opened but is not a regular file.
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/kelvane/meminfo", "no such file or directory"},
      {dir.path(), "is a directory"},
      {fifo, "invalid argument"},
      {"/dev/zero", "invalid argument"},
  };
  for (const auto& [path, reason] : cases) {
    auto f = newEnv()->GetFileReader(path, kAnyBound);
    ASSERT_FALSE(f) << path;
    EXPECT_EQ(f.error()->Error(), "open " + path + ": " + reason);
  }
}

TEST(FileReader, ReadsProcFiles) {
  auto f = newEnv()->GetFileReader("/proc/self/status", kAnyBound);
  ASSERT_TRUE(f);
  auto d = procParser::Parse(procParser::Config{procParser::ModeKeyValue, true, 0, ""}, **f);
  // Closed only after parsing, since a closed reader gives nothing more.
  EXPECT_EQ((*f)->Close(), nullptr);
  ASSERT_TRUE(d);
  ASSERT_NE(d->Find("Pid"), nullptr);
  // The key itself is value 0, so the process id stands at 1.
  EXPECT_EQ(d->Find("Pid")->Values.at(1), std::to_string(::getpid()));
}

// The bound counts what is read: a /proc file shows a size of 0 however much it holds.
TEST(FileReader, FailsPastItsBound) {
  tempDir dir;
  std::string text(5000, 'x');
  std::string path = dir.file("five-thousand", text);
  // The optional keeps an expected empty text apart from an expected failure: the empty file under
  // a bound of 0 must succeed.
  struct boundCase {
    std::string path;
    size_t maxBytes;
    std::optional<std::string> want;  // none: too large
  };
  // The bound is inclusive: 5000 bytes pass under 5000 and fail under 4999.
  const boundCase cases[] = {
      {path, text.size(), text},
      {path, text.size() - 1, std::nullopt},
      {path, 0, std::nullopt},
      {dir.file("empty", ""), 0, ""},
      {"/proc/self/status", 16, std::nullopt},
  };
  for (const auto& c : cases) {
    auto f = newEnv()->GetFileReader(c.path, c.maxBytes);
    // Opening succeeds even where the bound is too small; the failure comes from reading, and its
    // message starts with "read", not "open".
    ASSERT_TRUE(f) << c.path;
    auto got = utils::ReadAll(**f);
    if (c.want) {
      ASSERT_TRUE(got) << c.path << " up to " << c.maxBytes << ": " << got.error()->Error();
      EXPECT_EQ(*got, *c.want);
    } else {
      ASSERT_FALSE(got) << c.path << " up to " << c.maxBytes;
      EXPECT_EQ(got.error()->Error(), "read " + c.path + ": file too large");
    }
  }
}

}  // namespace
}  // namespace kelvane::env
