// The configuration route merges the request body into the configuration file, or leaves the
// file exactly as it was.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/configuration_helpers.h"
#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Merge {
  std::string name;
  std::string body;
  std::string file;  // the file afterwards
};

void PrintTo(const Merge& m, std::ostream* os) { *os << m.name; }

std::set<std::string> names(const std::string& directory) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(directory)) {
    out.insert(e.path().filename().string());
  }
  return out;
}

class ConfigurationRoute : public ::testing::TestWithParam<Merge> {};

TEST_P(ConfigurationRoute, MergesAndAnswersSuccess) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  RunResult r = runPlugin(post(GetParam().body), {.args = {dir.file("cfg.json")}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/json\r\n"
            "X-Request-Id: c1\r\n\r\n{\"result\":\"success\"}");
  EXPECT_EQ(dir.read("cfg.json"), GetParam().file);
}

const std::string kHead = "{\n   \"list\": [\n      1,\n      2\n   ],\n";

INSTANTIATE_TEST_SUITE_P(
    Bodies, ConfigurationRoute,
    ::testing::Values(
        Merge{"ReplacesNumber", R"({"maxProcess":20})",
              kHead + "   \"maxProcess\": 20,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"MergesNestedObject", R"({"urlSuffix":{"memory":"/new"}})",
              kHead + "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/new\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"AddsUnknownMemberAndReplacesArray", R"({"extra":{"a":true},"list":[3]})",
              "{\n   \"extra\": {\n      \"a\": true\n   },\n   \"list\": [\n      3\n   ],\n"
              "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
              "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
              "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
              "      \"network\": \"/net\"\n   }\n}\n"},
        Merge{"NullRewritesSorted", "null",
              kHead + "   \"maxProcess\": 10,\n   \"pluginPath\": {\n"
                      "      \"configuration\": \"/cfg\",\n      \"memory\": \"/m\"\n   },\n"
                      "   \"urlSuffix\": {\n      \"memory\": \"/old\",\n"
                      "      \"network\": \"/net\"\n   }\n}\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ConfigurationRouteFailures, LeaveTheFileUntouched) {
  struct Case {
    std::string body;
    std::string errorCode;
  } cases[] = {
      {"", "ErrPluginMsgListener"},
      {"[1,2]", "ErrPluginMsgListener"},
      {"{\"a\":1} {\"b\":2}", "ErrPluginMsgListener"},
      {"{\"a\":", "ErrPluginMsgListener"},
      {std::string(20000, '[') + std::string(20000, ']'), "ErrPluginMsgListener"},
      {R"({"pluginPath":"/x"})", "ProcessConfiguration Error : cannot merge"},
      {R"({"urlSuffix":{"memory":"/new"},"pluginPath":7})",
       "ProcessConfiguration Error : cannot merge"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    RunResult r = runPlugin(post(c.body), {.args = {dir.file("cfg.json")}});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n")) << c.body;
    EXPECT_THAT(r.out, HasSubstr("Kavrin-Plugin-Error-Code: " + c.errorCode)) << c.body;
    EXPECT_EQ(dir.read("cfg.json"), kCurrent) << c.body;
  }
}

TEST(ConfigurationRoute, KeepsPermissionsOfTheOldFile) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  chmod(dir.file("cfg.json").c_str(), 0640);
  RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = {dir.file("cfg.json")}});
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n"));
  struct stat st {};
  ASSERT_EQ(stat(dir.file("cfg.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left beside it, only the merges' lock file.
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"cfg.json", "cfg.json.lock"}));
}

// Merges started together each build on the one before: every key lands, and a reader sees a
// whole JSON document at every moment.
TEST(ConfigurationRoute, ConcurrentMergesAllLand) {
  constexpr int kMerges = 20;
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  std::atomic<bool> running{true};
  std::vector<std::string> torn;
  std::thread watcher([&] {
    while (running) {
      std::string seen = dir.read("cfg.json");
      if (!nlohmann::json::accept(seen)) torn.push_back(seen);
    }
  });
  std::vector<std::future<RunResult>> runs;
  for (int i = 0; i < kMerges; ++i) {
    runs.push_back(std::async(std::launch::async, [&, i] {
      return runPlugin(post("{\"key" + std::to_string(i) + "\":" + std::to_string(i) + "}"),
                       {.args = {dir.file("cfg.json")}});
    }));
  }
  for (auto& run : runs) {
    RunResult r = run.get();
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.err;
  }
  running = false;
  watcher.join();
  EXPECT_THAT(torn, ::testing::IsEmpty());
  auto merged = nlohmann::json::parse(dir.read("cfg.json"));
  for (int i = 0; i < kMerges; ++i) {
    EXPECT_EQ(merged.value("key" + std::to_string(i), -1), i) << "key" << i << " was lost";
  }
  EXPECT_EQ(merged.at("maxProcess"), 10);
}

// The disk fills up under the merge (a 16 KiB file system of its own, in a private mount
// namespace): the old file stays as it was, nothing else is left, and the answer is an error.
TEST(ConfigurationRoute, AFullDiskLeavesTheOldFile) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  std::filesystem::create_directory(dir.file("disk"));
  dir.write("full-disk.sh", std::string("set -e\n"
                                        "mount -t tmpfs -o size=16k kelvane-full \"$DIR/disk\"\n"
                                        "cp \"$DIR/cfg.json\" \"$DIR/disk/cfg.json\"\n"
                                        "set +e\n") +
                                pluginShellCommand() +
                                " \"$DIR/disk/cfg.json\"\n"
                                "status=$?\n"
                                "cp \"$DIR/disk/cfg.json\" \"$DIR/after.json\"\n"
                                "ls -A \"$DIR/disk\" > \"$DIR/left\"\n"
                                "exit $status\n");
  dir.writeExecutable("plugin",
                      "#!/bin/sh\nexec unshare -m sh \"" + dir.file("full-disk.sh") + "\"\n");
  RunResult r = runPlugin(post("{\"big\":\"" + std::string(64 << 10, 'x') + "\"}"),
                          {.binary = dir.file("plugin"), .env = {{"DIR", dir.path()}}});
  EXPECT_EQ(answerProblems(r, "c1"), "") << r.err;
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n"));
  EXPECT_THAT(r.out, HasSubstr("Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"));
  EXPECT_THAT(r.out, HasSubstr("No space left on device"));
  EXPECT_EQ(dir.read("after.json"), kCurrent);
  EXPECT_EQ(dir.read("left"), "cfg.json\ncfg.json.lock\n");
}

// The tests below hand files to another user, as CI can: it runs as root.
constexpr uid_t kOtherUser = 65534;

#define SKIP_UNLESS_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << "needs root: files are handed to another user"

// What lies where the merge's lock file goes and was not made by this user's merges is
// neither followed nor waited on: the merge is refused at once and nothing changes.
TEST(ConfigurationLock, RefusesALockFileItDidNotMake) {
  SKIP_UNLESS_ROOT();
  struct Case {
    std::string name;
    std::function<void(const TempDir&)> plant;
    std::string text;
  } cases[] = {
      {"LinkToAMissingFile",
       [](const TempDir& d) {
         std::filesystem::create_directory(d.file("elsewhere"));
         std::filesystem::create_symlink(d.file("elsewhere/made"), d.file("cfg.json.lock"));
       },
       "symbolic link"},
      {"LinkToAFile",
       [](const TempDir& d) {
         d.write("victim", "keep");
         std::filesystem::create_symlink(d.file("victim"), d.file("cfg.json.lock"));
       },
       "symbolic link"},
      {"Fifo", [](const TempDir& d) { mkfifo(d.file("cfg.json.lock").c_str(), 0600); },
       "not a regular file"},
      {"OwnedByAnotherUser",
       [](const TempDir& d) {
         d.write("cfg.json.lock", "");
         chown(d.file("cfg.json.lock").c_str(), kOtherUser, kOtherUser);
       },
       "belongs to user 65534"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    c.plant(dir);
    std::string before = snapshot(dir.path());
    RunResult r = runBounded(post("{\"maxProcess\":1}"), dir.file("cfg.json"));
    expectRefused(r, c.text);
    EXPECT_EQ(snapshot(dir.path()), before);
  }
}

// Nobody but the lock file's owner can open it, and so take the lock; one left readable by
// everyone (as earlier versions made it) is made so too.
TEST(ConfigurationLock, LockFileIsItsOwnersAlone) {
  for (bool leftReadable : {false, true}) {
    SCOPED_TRACE(leftReadable ? "left readable" : "made by the merge");
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    if (leftReadable) {
      dir.write("cfg.json.lock", "");
      chmod(dir.file("cfg.json.lock").c_str(), 0644);
    }
    RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = {dir.file("cfg.json")}});
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.out;
    struct stat st {};
    ASSERT_EQ(stat(dir.file("cfg.json.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
}

// Another process holds the lock (a local user, or a merge stuck on a slow disk): the merge
// gives up after a bounded wait instead of waiting with it.
TEST(ConfigurationLock, HeldByAnotherProcessIsRefusedAfterABoundedWait) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  int fd = open(dir.file("cfg.json.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::string before = snapshot(dir.path());
  RunResult r = runBounded(post("{\"maxProcess\":1}"), dir.file("cfg.json"));
  close(fd);
  expectRefused(r, "configuration is being changed by another process: " +
                       std::filesystem::canonical(dir.file("cfg.json")).string() +
                       ".lock held for more than 10 s");
  EXPECT_EQ(snapshot(dir.path()), before);
}

// A holder that lets go within the wait (here after 4 s, well within the 10 s) does not cost the
// merge: it lands once the lock is free.
TEST(ConfigurationLock, ReleasedWithinTheWaitLetsTheMergeLand) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  int fd = open(dir.file("cfg.json.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  std::thread holder;
  RunResult r = runBounded(post("{\"maxProcess\":1}"), dir.file("cfg.json"), [&] {
    holder = std::thread([fd] {
      std::this_thread::sleep_for(std::chrono::seconds(4));
      close(fd);
    });
  });
  if (holder.joinable()) holder.join();
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.out << r.err;
  EXPECT_EQ(nlohmann::json::parse(dir.read("cfg.json")).at("maxProcess"), 1);
}

// The file merged is the one a relative path, the default name included, led to at start-up.
TEST(ConfigurationRoute, MergesAFileNamedByARelativePath) {
  for (std::vector<std::string> args :
       {std::vector<std::string>{"cfg.json"}, std::vector<std::string>{}}) {
    TempDir dir;
    const std::string name = args.empty() ? "performance_agent_plugin_cfg.json" : args[0];
    dir.write(name, kCurrent);
    RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = args, .cwd = dir.path()});
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << name << ": " << r.out;
    EXPECT_EQ(nlohmann::json::parse(dir.read(name)).at("maxProcess"), 1) << name;
  }
}

// Temporary files of merges that were killed, and names planted to look like them (the process
// ids that come next among them), neither block a merge nor outlive it.
TEST(ConfigurationRoute, StaleTemporaryFilesNeitherBlockNorStay) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  int last = 0;
  std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
  for (int pid = last + 1; pid <= last + 1000; ++pid) {
    dir.write("cfg.json.tmp-" + std::to_string(pid), "{}");
  }
  dir.write("cfg.json.tmp-Q7xk2P", "{\"half");
  RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = {dir.file("cfg.json")}});
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.out;
  EXPECT_EQ(nlohmann::json::parse(dir.read("cfg.json")).at("maxProcess"), 1);
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"cfg.json", "cfg.json.lock"}));
}

// A root merge of another user's configuration leaves it theirs: owner, group and every mode
// bit, group and others' included, which the umask would strip.
TEST(ConfigurationRoute, KeepsOwnerGroupAndModeOfAnotherUsersFile) {
  SKIP_UNLESS_ROOT();
  struct Case {
    uid_t uid;
    gid_t gid;
    mode_t mode;
  } cases[] = {{kOtherUser, kOtherUser, 0664}, {0, kOtherUser, 0660}, {kOtherUser, 0, 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.uid << ":" << c.gid << " " << std::oct << c.mode);
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    ASSERT_EQ(chown(dir.file("cfg.json").c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(chmod(dir.file("cfg.json").c_str(), c.mode), 0);
    RunResult r = runPlugin(post("{\"maxProcess\":1}"), {.args = {dir.file("cfg.json")}});
    EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.out;
    struct stat st {};
    ASSERT_EQ(stat(dir.file("cfg.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(nlohmann::json::parse(dir.read("cfg.json")).at("maxProcess"), 1);
  }
}

// The file merged is the one loaded at start-up: where the path leads somewhere else by the
// time of the merge, the merge is refused and no file changes.
TEST(ConfigurationRoute, RefusesAPathThatLeadsElsewhereThanAtStartUp) {
  struct Case {
    std::string name;
    std::string config;  // relative to the directory
    std::function<void(const TempDir&)> before;
    std::function<void(const TempDir&)> swap;
  } cases[] = {
      {"FileSwappedForALink", "cfg.json", [](const TempDir&) {},
       [](const TempDir& d) {
         std::filesystem::create_symlink(d.file("other.json"), d.file("link"));
         std::filesystem::rename(d.file("link"), d.file("cfg.json"));
       }},
      {"LinkRepointed", "cfg.json",
       [](const TempDir& d) {
         std::filesystem::rename(d.file("cfg.json"), d.file("a.json"));
         std::filesystem::create_symlink(d.file("a.json"), d.file("cfg.json"));
       },
       [](const TempDir& d) {
         std::filesystem::remove(d.file("cfg.json"));
         std::filesystem::create_symlink(d.file("other.json"), d.file("cfg.json"));
       }},
      {"DirectoryLinkRepointed", "current/cfg.json",
       [](const TempDir& d) {
         std::filesystem::create_directory(d.file("one"));
         std::filesystem::create_directory(d.file("two"));
         std::filesystem::rename(d.file("cfg.json"), d.file("one/cfg.json"));
         std::filesystem::rename(d.file("other.json"), d.file("two/cfg.json"));
         std::filesystem::create_directory_symlink(d.file("one"), d.file("current"));
       },
       [](const TempDir& d) {
         std::filesystem::remove(d.file("current"));
         std::filesystem::create_directory_symlink(d.file("two"), d.file("current"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("cfg.json", kCurrent);
    dir.write("other.json", R"({"unrelated":true})");
    c.before(dir);
    std::string after;
    RunResult r = runBounded(post("{\"maxProcess\":1}"), dir.file(c.config), [&] {
      c.swap(dir);
      after = snapshot(dir.path(), false);
    });
    expectRefused(r, "not the file loaded at start-up");
    EXPECT_EQ(snapshot(dir.path(), false), after);
  }
}

// A file-size limit stops the write part-way: the run still answers, and leaves the old file
// and no temporary one.
TEST(ConfigurationRoute, AFileSizeLimitFailsTheMergeAndLeavesTheOldFile) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  RunResult r =
      runPlugin(post("{\"big\":\"" + std::string(4096, 'x') + "\"}"),
                {.args = wrapping({"--fsize=1024"}, dir.file("cfg.json")), .binary = "prlimit"});
  EXPECT_EQ(r.status, 0);
  expectRefused(r, "File too large");
  EXPECT_EQ(dir.read("cfg.json"), kCurrent);
  EXPECT_EQ(names(dir.path()), (std::set<std::string>{"cfg.json", "cfg.json.lock"}));
}

}  // namespace
}  // namespace kelvane::e2e
