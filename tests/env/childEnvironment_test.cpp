/*
 * Checks how the search path and the environment of child programs are built, using real
 * directories whose modes and owners are set in a temporary folder. filterSearchPath splits a PATH
 * value into the directories kept and the entries dropped, each with its reason;
 * buildChildEnvironment turns a path and an optional zone into the list of entries a child gets;
 * resolveProgram looks a name up in a list of directories. The user id is an argument, so a root
 * run can also ask on behalf of another user.
 */
#include "env/childEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tempDir.h"

namespace kelvane::env {
namespace {

// The expected reason in AnotherUsersDirectoryIsLeftOut spells this number out, so the two change
// together.
constexpr uid_t kOtherUser = 65534;

// A directory below dir with the mode (and, as root, the owner) given.
std::string makeDir(const tempDir& dir, const std::string& name, mode_t mode,
                    uid_t owner = ::geteuid()) {
  std::string path = dir.path() + "/" + name;
  // Creation is subject to the umask (0777 under 022 would come out as 0755), so the exact mode is
  // set in a separate step.
  std::filesystem::create_directories(path);
  ::chmod(path.c_str(), mode);
  // Giving a directory away needs privilege; a group of -1 leaves the group unchanged. The empty
  // string tells the caller that it failed.
  if (owner != ::geteuid() && ::chown(path.c_str(), owner, static_cast<gid_t>(-1)) != 0) return "";
  return path;
}

TEST(SearchPath, KeepsOnlyDirectoriesNoOtherUserCanWrite) {
  tempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::string good = makeDir(dir, "good", 0755);
  std::string alsoGood = makeDir(dir, "also-good", 0700);
  std::string worldWritable = makeDir(dir, "world", 0777);
  // The sticky bit keeps others from removing files they don't own, not from adding new ones, so
  // 01777 is dropped just like 0777.
  std::string sticky = makeDir(dir, "sticky", 01777);
  std::string groupWritable = makeDir(dir, "group", 0775);
  std::string notADir = dir.file("file", "");
  struct searchCase {
    std::string path;
    std::vector<std::string> kept;
    std::vector<DroppedEntry> dropped;
  };
  // Both lists are compared in order, so kept and dropped entries must follow their order in the
  // path.
  const searchCase cases[] = {
      {good + ":" + alsoGood, {good, alsoGood}, {}},
      {worldWritable + ":" + good, {good}, {{worldWritable, "writable by group or others"}}},
      {sticky + ":" + groupWritable + ":" + good,
       {good},
       {{sticky, "writable by group or others"}, {groupWritable, "writable by group or others"}}},
      // An empty entry, at either end or inside, stands for the working directory.
      {":" + good, {good}, {{"", "empty, standing for the working directory"}}},
      // Each entry once, however often it repeats.
      {good + "::" + alsoGood + "::" + good,
       {good, alsoGood},
       {{"", "empty, standing for the working directory"}}},
      {"bin:" + good, {good}, {{"bin", "not an absolute path"}}},
      {dir.path() + "/missing:" + notADir + ":" + good,
       {good},
       {{dir.path() + "/missing", "no such directory"}, {notADir, "not a directory"}}},
  };
  for (const auto& c : cases) {
    SearchPath got = filterSearchPath(c.path, ::geteuid());
    EXPECT_EQ(got.dirs, c.kept) << c.path;
    EXPECT_EQ(got.dropped, c.dropped) << c.path;
  }
}

TEST(SearchPath, AnotherUsersDirectoryIsLeftOut) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a directory to another user";
  tempDir dir;
  // Mode 0755 passes the write check, which leaves the owner as the one reason to drop it.
  std::string theirs = makeDir(dir, "theirs", 0755, kOtherUser);
  ASSERT_FALSE(theirs.empty());
  std::string mine = makeDir(dir, "mine", 0755);
  SearchPath got = filterSearchPath(theirs + ":" + mine, 0);
  EXPECT_EQ(got.dirs, std::vector<std::string>{mine});
  const std::vector<DroppedEntry> dropped{
      {theirs, "owned by user 65534, neither root nor this process's user"}};
  EXPECT_EQ(got.dropped, dropped);
  // That user's own plug-in may use it.
  EXPECT_EQ(filterSearchPath(theirs, kOtherUser).dirs, std::vector<std::string>{theirs});
}

TEST(SearchPath, NothingTrustedLeftGivesTheSystemDirectories) {
  tempDir dir;
  std::string worldWritable = makeDir(dir, "world", 0777);
  const std::vector<std::string> system{"/usr/local/sbin", "/usr/local/bin", "/usr/sbin",
                                        "/usr/bin",        "/sbin",          "/bin"};
  // Unset, empty, and a path whose two entries both drop out: one is world-writable, "." is not
  // absolute.
  for (const std::optional<std::string>& path :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>(worldWritable + ":.")}) {
    EXPECT_EQ(filterSearchPath(path, ::geteuid()).dirs, system) << path.value_or("<unset>");
  }
}

TEST(ChildEnvironment, HoldsTheLocaleTheSearchPathAndTheZoneOnly) {
  tempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  ChildEnvironment withZone = buildChildEnvironment(dir.path(), "Europe/Paris", ::geteuid());
  EXPECT_EQ(withZone.entries,
            (std::vector<std::string>{"LC_ALL=C.UTF-8", "PATH=" + dir.path(), "TZ=Europe/Paris"}));
  // An empty zone is a zone given (UTC), not one left out.
  EXPECT_EQ(buildChildEnvironment(std::nullopt, "", ::geteuid()).entries,
            (std::vector<std::string>{"LC_ALL=C.UTF-8",
                                      "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:"
                                      "/sbin:/bin",
                                      "TZ="}));
  // Without a zone there is no TZ entry at all, unlike the bare "TZ=" above.
  EXPECT_EQ(buildChildEnvironment(dir.path(), std::nullopt, ::geteuid()).entries,
            (std::vector<std::string>{"LC_ALL=C.UTF-8", "PATH=" + dir.path()}));
}

TEST(ResolveProgram, TakesTheFirstExecutableFileOnTheSearchPath) {
  tempDir dir;
  std::string first = makeDir(dir, "first", 0755);
  std::string second = makeDir(dir, "second", 0755);
  dir.file("first/tool", "#!/bin/sh\n", 0644);  // not executable
  // A directory normally carries execute bits too, so a check of permission alone would stop at
  // first/sub.
  std::filesystem::create_directories(first + "/sub");
  std::string tool = dir.file("second/tool", "#!/bin/sh\n", 0755);
  dir.file("second/sub", "#!/bin/sh\n", 0755);
  const std::vector<std::string> dirs{first, second};
  EXPECT_EQ(resolveProgram("tool", dirs), tool);
  // A directory of the name is passed over.
  EXPECT_EQ(resolveProgram("sub", dirs), second + "/sub");
  EXPECT_EQ(resolveProgram("missing", dirs), std::nullopt);
  EXPECT_EQ(resolveProgram("", dirs), std::nullopt);
  // A name with a slash is a path: no search.
  EXPECT_EQ(resolveProgram("./tool", dirs), "./tool");
  // An absolute path comes back unchanged even with no directories to search.
  EXPECT_EQ(resolveProgram(tool, {}), tool);
}

}  // namespace
}  // namespace kelvane::env
