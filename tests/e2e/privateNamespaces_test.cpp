// What the route tests rely on: a run sees fixture files over real paths, answers of fake tools
// and successive readings, while the host's mount table and files stay as they were. A shell
// stands in for the plug-in so that it can report what it sees.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Sets the program and its arguments over whatever the options held; the input is empty. The
// shell's status is that of its last command, or of the set-up if that fails first.
RunResult runShell(const std::string& script, RunOptions options) {
  options.binary = "/bin/sh";
  options.args = {"-c", script};
  return runPlugin("", options);
}

// Lists the mounts of this process's own namespace, so a mount that escaped from a run would show
// here.
std::string mountTable() {
  std::ifstream in("/proc/self/mountinfo");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrivateMounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // On a skip or failure the macro returns from SetUp, and GoogleTest then leaves out the test
    // body as well.
    KELVANE_NEED_PRIVATE_NAMESPACES();
    dir.write("diskstats", "   8       0 sda 1 2 3 4 5 6 7 8 9 10 11\n");
    dir.write("net-dev", "h1\nh2\n  kv0: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    dir.write("mdstat", "Personalities : [raid1]\n");
    dir.write("drives", "/dev/sda\n");
    dir.write("txq", "42\n");
  }
  // Existing and missing files of /proc, /sys and a directory tree that does not exist.
  std::map<std::string, std::string> files() const {
    // Two of the paths share the file "txq", hence the two lines of 42 expected below.
    return {{"/proc/diskstats", dir.file("diskstats")},
            {"/proc/net/dev", dir.file("net-dev")},
            {"/proc/mdstat", dir.file("mdstat")},
            {"/opt/Morvath/tmptools/SMART/smartctl_drives", dir.file("drives")},
            {"/sys/class/net/lo/tx_queue_len", dir.file("txq")},
            {"/sys/class/net/kvnone0/tx_queue_len", dir.file("txq")}};
  }
  TempDir dir;
};

// `read` is built into the shell and the shell opens the redirection itself, so /proc/self there
// is the shell, whose pid is $$. With cat it would be cat's own process.
TEST_F(PrivateMounts, RealPathsShowTheFilesAndTheRestStaysLive) {
  RunResult r = runShell(
      "cat /proc/diskstats /proc/net/dev /proc/mdstat /opt/Morvath/tmptools/SMART/smartctl_drives "
      "/sys/class/net/lo/tx_queue_len /sys/class/net/kvnone0/tx_queue_len\n"
      // /proc/self is this process's, and a process started afterwards has its own.
      "read pid rest < /proc/self/stat; [ \"$pid\" = $$ ] && echo own-self\n"
      "sh -c 'read pid rest < /proc/self/stat; [ \"$pid\" = $$ ] && echo child-self'\n"
      "test -r /proc/meminfo && test -d /proc/sys/kernel && echo proc-live\n",
      {.files = files()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "   8       0 sda 1 2 3 4 5 6 7 8 9 10 11\n"
            "h1\nh2\n  kv0: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"
            "Personalities : [raid1]\n"
            "/dev/sda\n"
            "42\n42\n"
            "own-self\nchild-self\nproc-live\n");
}

TEST_F(PrivateMounts, LeaveTheHostsMountTableAndFilesAsTheyWere) {
  // Whether these paths exist depends on the host, so their state is recorded first and compared
  // after the run.
  const bool hadMorvath = std::filesystem::exists("/opt/Morvath");
  const bool hadMdstat = std::filesystem::exists("/proc/mdstat");
  const std::string before = mountTable();
  RunResult r = runShell("cat /opt/Morvath/tmptools/SMART/smartctl_drives", {.files = files()});
  EXPECT_EQ(r.out, "/dev/sda\n") << r.err;
  EXPECT_EQ(mountTable(), before);
  EXPECT_EQ(std::filesystem::exists("/opt/Morvath"), hadMorvath);
  EXPECT_EQ(std::filesystem::exists("/proc/mdstat"), hadMdstat);
  EXPECT_FALSE(std::filesystem::exists("/sys/class/net/kvnone0"));
}

TEST_F(PrivateMounts, AFileThatIsMissingStopsTheRunBeforeItStarts) {
  // "none" is never written. The empty output shows that the shell did not start, and the message
  // names the file.
  RunResult r = runShell("echo started", {.files = {{"/proc/diskstats", dir.file("none")}}});
  EXPECT_EQ(r.status, 125);
  EXPECT_EQ(r.out, "");
  EXPECT_THAT(r.err, HasSubstr("kelvane-e2e: no file " + dir.file("none")));
}

TEST_F(PrivateMounts, SuccessiveReadingsEndWithTheLastOne) {
  KELVANE_NEED_READINGS();
  dir.write("a", "first\n");
  dir.write("b", "second\n");
  // Each cat opens the path once, so the third opening goes past the two readings and gets the
  // last one again.
  RunResult r = runShell("cat /proc/stat; cat /proc/stat; cat /proc/stat",
                         {.readings = {{"/proc/stat", {dir.file("a"), dir.file("b")}}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "first\nsecond\nsecond\n");
}

TEST_F(PrivateMounts, ReadingsNobodyTakesDoNotHoldTheRunUp) {
  KELVANE_NEED_READINGS();
  dir.write("a", "first\n");
  // Nothing opens /proc/stat here, so runPlugin() has to end a server that still has its first
  // reading to give.
  RunResult r = runShell("echo done", {.readings = {{"/proc/stat", {dir.file("a")}}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "done\n");
}

TEST_F(PrivateMounts, PrivateNetworkHasOnlyLoopback) {
  // SetUp asked only about mounts; a network namespace may be refused on its own.
  KELVANE_NEED_PRIVATE_NAMESPACES(true);
  RunResult r =
      runShell("tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' '", {.privateNetwork = true});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "lo\n");
}

// Needs no namespace, since fake tools are reached through PATH alone. The list -x has no answer
// and gives 97, its message going to /dev/null, so only "warn" is left on standard error. The log
// joins arguments with blanks: /x and 'a b' read as "/x a b".
TEST(FakeTools, AnswerByArgumentListAndLogTheirCalls) {
  RunResult r = runShell(
      "lsblk -o A,B; echo \"status $?\"; lsblk -x 2>/dev/null; echo \"status $?\"; "
      "df -P; echo \"status $?\"; df /x 'a b'",
      {.tools = {{"lsblk", {.byArgs = {{"-o A,B", {"it's out\n", "warn\n", 3}}}}},
                 {"df", {.otherwise = ToolAnswer{"any\n"}}}}});
  EXPECT_EQ(r.out, "it's out\nstatus 3\nstatus 97\nany\nstatus 0\nany\n");
  EXPECT_EQ(r.err, "warn\n");
  EXPECT_THAT(r.calls.at("lsblk"), ElementsAre("-o A,B", "-x"));
  EXPECT_THAT(r.calls.at("df"), ElementsAre("-P", "/x a b"));
}

TEST(FakeTools, AnUnexpectedArgumentListFailsLoudly) {
  RunResult r = runShell("ps -ef", {.tools = {{"ps", {.byArgs = {{"-A", {"1\n"}}}}}}});
  EXPECT_EQ(r.status, 97);
  EXPECT_EQ(r.err, "fake ps: no answer for: -ef\n");
}

// A run ended at ctest's time limit leaves its directories; the next run removes them, and never
// those of a run still going.
TEST(LeftDirectories, GoWithTheirProcessOnly) {
  TempDir root;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // The child has to be reaped: a zombie still exists for kill() with signal 0, and its directory
  // would be kept.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string mine = "kelvane-e2e-" + std::to_string(getpid()) + "-live";
  const std::string left = "kelvane-e2e-" + std::to_string(gone) + "-left";
  // The four names cover a living owner, a dead one, the prefix without a pid, and no prefix. The
  // inner directory shows that removal also takes a directory that is not empty.
  for (const auto& name : {mine, left, std::string("kelvane-e2e-other"), std::string("other")})
    std::filesystem::create_directories(root.file(name + "/inner"));
  removeLeftDirectories(root.path());
  EXPECT_TRUE(std::filesystem::exists(root.file(mine + "/inner")));
  EXPECT_FALSE(std::filesystem::exists(root.file(left)));
  EXPECT_TRUE(std::filesystem::exists(root.file("kelvane-e2e-other")));
  EXPECT_TRUE(std::filesystem::exists(root.file("other")));
}

}  // namespace
}  // namespace kelvane::e2e
