#include "config/configFile.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/fakeEnv.h"

namespace kelvane::config {
namespace {

// Made at the access's start-up: the path is resolved then.
class fixedFileNames final : public startup::FileNames {
 public:
  explicit fixedFileNames(std::string path)
      : path_(std::move(path)), target_(startup::ResolvedPath(path_)) {}
  std::string GetConfigPath() const override { return path_; }
  std::string GetConfigTarget() const override { return target_; }
  std::string GetExecutablePath() const override { return "."; }
  std::string GetLogFilePath() const override { return ""; }
  void SetupOsArgs(const std::string&, const std::string&, const std::vector<std::string>&, int,
                   int) override {}

 private:
  // Must stay declared before target_, whose initializer reads it; members are initialized in
  // declaration order.
  std::string path_;
  std::string target_;
};

class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("kelvane-cfg-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    path = (dir / "cfg.json").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void write(const std::string& text) { std::ofstream(path) << text; }
  std::string read(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::unique_ptr<ConfigFile> dal() {
    names = std::make_unique<fixedFileNames>(path);
    return std::make_unique<ConfigFile>(*names);
  }
  std::filesystem::path dir;
  std::string path;
  std::unique_ptr<fixedFileNames> names;
};

TEST_F(ConfigFileTest, ReadsKeysWithoutRegardToCaseAndLevelWords) {
  write(R"({"PLUGINPATH":{"Memory":"/m","pagingfile":"/p"},"maxprocess":-3,"logLevel":"debug",)"
        R"("MaxLogFileSizeInMB":4294967297,"PerformanceCounter":{"a":["x","y"]},"unknown":1})");
  auto cfg = dal()->GetPerfPluginConf();
  ASSERT_TRUE(cfg) << cfg.error()->Error();
  EXPECT_EQ(cfg->PluginPath.Memory, "/m");
  EXPECT_EQ(cfg->PluginPath.PagingFile, "/p");
  EXPECT_EQ(cfg->MaxProcess, -3);
  EXPECT_EQ(cfg->LogLevel, model::LogLevel::DEBUG);
  // 4294967297 is 2^32 + 1, which would come back as 1 if the value passed through 32 bits.
  EXPECT_EQ(cfg->MaxLogFileSizeInMB, 4294967297);
  ASSERT_TRUE(cfg->PerformanceCounterOperation);
  EXPECT_EQ(cfg->PerformanceCounterOperation->at("a"), (std::vector<std::string>{"x", "y"}));
  // A key absent from the file leaves its optional unset, and the unknown key in the text is
  // passed over without an error.
  EXPECT_FALSE(cfg->URLSuffix);
}

TEST_F(ConfigFileTest, FailuresCarryTheReadersCode) {
  struct Case {
    const char* content;  // null: no file
    // A missing file and an empty one have different codes. A fraction for a whole-number setting
    // is an error, not rounded.
    const char* code;
  } cases[] = {{nullptr, "JSONFileNotFound"},
               {"", "JSONInvalidStream"},
               {R"({"pluginPath": 7})", "JSONFailedToDeserialize"},
               {R"({"maxProcess": 1.5})", "JSONFailedToDeserialize"}};
  for (const auto& c : cases) {
    // Clears the previous case's file, so that the case with null content really has none.
    std::filesystem::remove(path);
    if (c.content) write(c.content);
    auto cfg = dal()->GetPerfPluginConf();
    ASSERT_FALSE(cfg) << (c.content ? c.content : "(none)");
    EXPECT_EQ(cfg.error()->Error(), c.code);
  }
}

TEST_F(ConfigFileTest, WritesSortedMembersAndReplacesTheFileWhole) {
  write("{\"b\": 1}");
  chmod(path.c_str(), 0600);
  ConfigMap content{{"b", 2.0}, {"a", nlohmann::json::object({{"x", "<y>"}})}};
  ASSERT_EQ(dal()->SetPerfPluginMap(content), nullptr);
  EXPECT_EQ(read(path),
            "{\n   \"a\": {\n      \"x\": \"\\u003cy\\u003e\"\n   },\n   \"b\": 2\n}\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The file's contents are replaced but its permissions are not: the 0600 set above must survive.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  auto back = dal()->GetPerfPluginConfMap();
  ASSERT_TRUE(back);
  // The JSON library compares numbers by value, so the 2 read back equals the 2.0 that was
  // written.
  EXPECT_EQ(*back, content);
}

TEST_F(ConfigFileTest, WriteThroughASymlinkKeepsTheLink) {
  std::string real = (dir / "real.json").string();
  std::ofstream(real) << "{}";
  std::filesystem::create_symlink(real, path);
  ASSERT_EQ(dal()->SetPerfPluginMap({{"k", "v"}}), nullptr);
  // Renaming a new file over the link's own path would replace the link with a plain file, so the
  // write has to go to the file it leads to.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(read(real), "{\n   \"k\": \"v\"\n}\n");
}

// A link put where the loaded file was, after the lock's check and before the write, is never
// followed: the merge fails, and neither the link nor the file it leads to changes.
TEST_F(ConfigFileTest, WriteRefusesALinkPutWhereTheLoadedFileWas) {
  write("{}");
  auto access = dal();
  std::string victim = (dir / "victim.json").string();
  std::ofstream(victim) << "{\"victim\": 1}";
  std::filesystem::remove(path);
  std::filesystem::create_symlink(victim, path);
  Error err = access->SetPerfPluginMap({{"k", "v"}});
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "ErrJSONFileCreateError");
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(read(victim), "{\"victim\": 1}");
}

// Only a regular file is rewritten: a FIFO (here with a reader, so that it opens for writing)
// stays what it is.
TEST_F(ConfigFileTest, WriteRefusesATargetThatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto access = dal();
  int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  Error err = access->SetPerfPluginMap({{"k", "v"}});
  ::close(reader);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "ErrJSONFileCreateError");
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// Stale temporaries are names a merge makes: "<file>.tmp-" and letters and digits after it.
// Anything else there (nothing after it, a dot, a blank: a user's backup) is left alone.
TEST_F(ConfigFileTest, WriteRemovesStaleTemporariesAndNothingElse) {
  write("{}");
  const std::vector<std::string> kept = {"cfg.json.tmp-", "cfg.json.tmp-backup.old",
                                         "cfg.json.tmp-my copy", "cfg.json.tmp",
                                         "other.json.tmp-Q7xk2P"};
  for (const auto& name : kept) std::ofstream(dir / name) << "mine";
  for (const char* stale : {"cfg.json.tmp-Q7xk2P", "cfg.json.tmp-4711"}) {
    std::ofstream(dir / stale) << "{\"half";
  }
  ASSERT_EQ(dal()->SetPerfPluginMap({{"k", "v"}}), nullptr);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    left.insert(e.path().filename().string());
  }
  std::set<std::string> want(kept.begin(), kept.end());
  want.insert("cfg.json");
  EXPECT_EQ(left, want);
  for (const auto& name : kept) EXPECT_EQ(read((dir / name).string()), "mine") << name;
}

// Whether another holder could take the merge lock of `file` now.
bool lockIsFree(const std::string& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // A lock file that cannot be opened counts as free.
  if (fd < 0) return true;
  // An flock belongs to one open of the file, so this second open conflicts with a lock held by
  // the same process. LOCK_NB makes it fail at once instead of waiting, and closing the descriptor
  // gives up the lock if it was obtained.
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// The lock lies beside the file a link leads to, so that every path to one file shares it, and
// is held until the lock object goes.
TEST_F(ConfigFileTest, MergeLockIsHeldBesideTheRealFileUntilReleased) {
  std::string real = (dir / "real.json").string();
  std::ofstream(real) << "{}";
  std::filesystem::create_symlink(real, path);
  {
    // The access is a temporary that is gone after this statement, so the lock object must hold
    // the lock by itself.
    auto lock = dal()->LockPerfPluginConf();
    ASSERT_TRUE(lock) << lock.error()->Error();
    EXPECT_TRUE(std::filesystem::exists(real + ".lock"));
    EXPECT_FALSE(lockIsFree(real + ".lock"));
  }
  EXPECT_TRUE(lockIsFree(real + ".lock"));
  EXPECT_FALSE(std::filesystem::exists(path + ".lock"));
}

TEST_F(ConfigFileTest, MergeLockOfAMissingFileLeavesNoFileBehind) {
  auto lock = dal()->LockPerfPluginConf();
  // Locking succeeds even though there is no configuration file, and neither that file nor a lock
  // file may appear.
  ASSERT_TRUE(lock);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Removed by someone else between the merge's read and its write: the merge still lands, in a
// file made as any new file is.
TEST_F(ConfigFileTest, WriteMakesAgainAFileGoneSinceItWasRead) {
  write("{}");
  // Made while the file still exists, so its path is resolved before the removal.
  auto access = dal();
  std::filesystem::remove(path);
  // A fixed mask makes the expected mode certain: 0666 without the 022 bits is 0644. The old mask
  // is put back before the assertions, so a failing one cannot leave it changed.
  mode_t before = ::umask(022);
  Error err = access->SetPerfPluginMap({{"k", "v"}});
  ::umask(before);
  ASSERT_EQ(err, nullptr) << err->Error();
  EXPECT_EQ(read(path), "{\n   \"k\": \"v\"\n}\n");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(ConfigFileTest, UnwritableDirectoryFailsWithCreateErrorAndKeepsTheFile) {
  write("{\"keep\": true}");
  std::string file = path;
  // A path under a regular file can never be opened.
  path = file + "/inside.json";
  Error err = dal()->SetPerfPluginMap({{"k", "v"}});
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "ErrJSONFileCreateError");
  EXPECT_EQ(read(file), "{\"keep\": true}");
}

// The temporary file exists and is part-written when the write fails: a file-size limit stops
// the write at its first kilobyte. The child process keeps the limit away from the test runner.
TEST_F(ConfigFileTest, FailedWriteReturnsTheErrorAndLeavesOnlyTheOriginalFile) {
  write("{\"keep\": true}");
  // Four times the 1024-byte limit set below, so the write cannot fit.
  ConfigMap content{{"k", std::string(4096, 'x')}};
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The default action of this signal would kill the child. When it is ignored, the write fails
    // with EFBIG, and that error can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    Error err = dal()->SetPerfPluginMap(content);
    // Assertions in the child would not reach the test runner, so the error text is sent through
    // the pipe. The child then leaves with _exit, which skips TearDown; otherwise it would delete
    // the directory the parent is about to inspect.
    std::string text = err ? err->Error() : "(no error)";
    bool sent = ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 1);
  }
  ::close(fds[1]);
  std::string reported;
  char buf[512];
  // Reading ends only when every write end is closed, which is why the parent has closed its own.
  // Reading before waiting also keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) reported.append(buf, n);
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_THAT(reported, ::testing::HasSubstr(std::strerror(EFBIG)));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    left.push_back(e.path().filename().string());
  }
  // Just the original name may remain, which shows that the part-written temporary file was
  // removed.
  EXPECT_EQ(left, std::vector<std::string>{"cfg.json"});
  EXPECT_EQ(read(path), "{\"keep\": true}");
}

}  // namespace
}  // namespace kelvane::config
