/*
 * Checks a size-limited log writer that moves a full file aside as a time-stamped backup,
 * compresses it and prunes old backups. The rotation tests build a private directory and a
 * hand-moved clock, pass both through settings(), and compare file names and contents exactly. The
 * checks run straight after Write while the writer is still alive, so rotation, compression and
 * pruning have to be finished when Write returns. The directory is declared before the writer
 * because locals are destroyed in reverse order, which deletes the directory last.
 */
#include "runtime/logger/hosts/rotatingFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kelvane::logger {
namespace {
namespace fs = std::filesystem;

constexpr int64_t kDec15 = 1797307506;  // 2026-12-15T04:05:06Z
constexpr int64_t kDay = 24 * 3600;

// Owns one fresh directory and deletes it with its contents at the end of the test. Pass it by
// reference: a copy's destructor would delete the directory while the original is still in use.
class tempDir {
 public:
  tempDir() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array.
    char tmpl[] = "/tmp/kelvane-rotate-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~tempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.insert(e.path().filename().string());
    return out;
  }
  std::string path;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string gunzip(const std::string& path) {
  gzFile gz = gzopen(path.c_str(), "rb");
  // EXPECT plus an explicit return, because the ASSERT macros compile only in functions that
  // return void.
  EXPECT_NE(gz, nullptr) << path;
  if (gz == nullptr) return {};
  std::string out;
  char buf[4096];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, n);
  // gzread ends the loop with 0 at the end of the data and with -1 on an error, so the last value
  // tells a finished read from a failed one.
  EXPECT_EQ(n, 0) << path;
  EXPECT_EQ(gzclose(gz), Z_OK);
  return out;
}

// A clock the test moves by hand.
struct manualClock {
  // Held by shared pointer so that the callable from get(), already stored in a writer, sees later
  // changes to the time.
  std::shared_ptr<json::Time> now = std::make_shared<json::Time>(json::Time{kDec15, 0, 0});
  Clock get() const {
    return [n = now] { return *n; };
  }
};

RotatingFile::Settings settings(const tempDir& dir, int64_t maxBytes, const manualClock& clock) {
  RotatingFile::Settings s;
  s.path = dir / "app.log";
  s.maxBytes = maxBytes;
  s.maxBackups = 5;
  s.maxAgeDays = 30;
  s.compress = true;
  s.clock = clock.get();
  return s;
}

// len counts the line feed, so it must be at least 1: line('a', 40) is 39 letters and a line feed,
// and line('c', 1) is the line feed alone.
std::string line(char c, size_t len) { return std::string(len - 1, c) + "\n"; }

TEST(RotatingFile, RotatesWhenAWriteWouldExceedTheLimit) {
  tempDir dir;
  manualClock clock;
  RotatingFile f(settings(dir, 100, clock));
  ASSERT_EQ(f.Write(line('a', 40)), nullptr);
  ASSERT_EQ(f.Write(line('b', 60)), nullptr);  // exactly at the limit: no rotation
  EXPECT_EQ(dir.names(), std::set<std::string>{"app.log"});
  // Moves the clock by 7 ms before the rotating write; the .007 in the backup's name shows that
  // the stamp is the time of rotation, not of the first write.
  clock.now->nanos = 7000000;
  // 100 bytes are in the file, so one more makes 101 and exceeds the limit.
  ASSERT_EQ(f.Write(line('c', 1)), nullptr);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"app.log", "app-2026-12-15T04-05-06.007.log.gz"}));
  EXPECT_EQ(readFile(dir / "app.log"), line('c', 1));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-06.007.log.gz"), line('a', 40) + line('b', 60));
}

TEST(RotatingFile, AppendsToAnExistingFileAndRotatesItWhenFull) {
  tempDir dir;
  manualClock clock;
  std::ofstream(dir / "app.log") << "old line\n";
  {
    RotatingFile f(settings(dir, 100, clock));
    ASSERT_EQ(f.Write("new line\n"), nullptr);
  }
  EXPECT_EQ(readFile(dir / "app.log"), "old line\nnew line\n");
  // A new writer has to count what is already on disk: 18 bytes are there and 90 more make 108,
  // over the limit of 100. Counting from zero would append instead of rotating.
  RotatingFile f(settings(dir, 100, clock));
  ASSERT_EQ(f.Write(line('x', 90)), nullptr);
  EXPECT_EQ(readFile(dir / "app.log"), line('x', 90));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-06.000.log.gz"), "old line\nnew line\n");
}

// Two writers of one path, as two processes are: each has its own open file. After one has
// rotated (or someone removed the file), the other's next line goes into the file the path names,
// not into the backup or a removed file, and counts against that file's own size.
TEST(RotatingFile, AnotherWriterFollowsThePathToTheCurrentFile) {
  tempDir dir;
  manualClock clock;
  RotatingFile first(settings(dir, 100, clock));
  RotatingFile second(settings(dir, 100, clock));
  ASSERT_EQ(first.Write(line('a', 40)), nullptr);
  ASSERT_EQ(second.Write(line('b', 40)), nullptr);
  ASSERT_EQ(second.Write(line('c', 40)), nullptr);  // 120 bytes: rotates
  ASSERT_EQ(first.Write(line('d', 40)), nullptr);
  ASSERT_EQ(first.Write(line('e', 30)), nullptr);  // 110 bytes in the new file: rotates again
  EXPECT_EQ(readFile(dir / "app.log"), line('e', 30));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-06.000.log.gz"), line('a', 40) + line('b', 40));
  // The clock stands still, so the second rotation finds its name taken and gets the suffix -1.
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-06.000-1.log.gz"), line('c', 40) + line('d', 40));

  fs::remove(dir / "app.log");
  ASSERT_EQ(second.Write(line('f', 10)), nullptr);
  EXPECT_EQ(readFile(dir / "app.log"), line('f', 10));
}

TEST(RotatingFile, OversizedWriteGoesAloneIntoAFreshFile) {
  tempDir dir;
  manualClock clock;
  RotatingFile f(settings(dir, 10, clock));
  // 50 bytes exceed the limit of 10 on their own, but the file is still empty, so no empty backup
  // is made. The next write does rotate, which gives the two names counted below.
  ASSERT_EQ(f.Write(line('a', 50)), nullptr);
  EXPECT_EQ(readFile(dir / "app.log"), line('a', 50));
  ASSERT_EQ(f.Write(line('b', 50)), nullptr);
  EXPECT_EQ(readFile(dir / "app.log"), line('b', 50));
  EXPECT_EQ(dir.names().size(), 2u);
}

TEST(RotatingFile, KeepsTheNewestBackupsUpToTheCount) {
  tempDir dir;
  manualClock clock;
  auto s = settings(dir, 10, clock);
  s.maxBackups = 2;
  RotatingFile f(s);
  for (char c = 'a'; c <= 'f'; ++c) {
    ASSERT_EQ(f.Write(line(c, 10)), nullptr);
    // Each line fills the file, so each write after the first rotates the line before it under the
    // current second: 'd', written at :09, is moved aside at :10 when 'e' arrives.
    clock.now->unixSeconds += 1;
  }
  // Six files were written: the current one and the two newest backups remain.
  EXPECT_EQ(dir.names(), (std::set<std::string>{"app.log", "app-2026-12-15T04-05-10.000.log.gz",
                                                "app-2026-12-15T04-05-11.000.log.gz"}));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-10.000.log.gz"), line('d', 10));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-11.000.log.gz"), line('e', 10));
  EXPECT_EQ(readFile(dir / "app.log"), line('f', 10));
}

TEST(RotatingFile, RotationsWithinOneMillisecondKeepEveryBackup) {
  tempDir dir;
  manualClock clock;
  RotatingFile f(settings(dir, 10, clock));
  for (char c = 'a'; c <= 'd'; ++c) ASSERT_EQ(f.Write(line(c, 10)), nullptr);
  EXPECT_EQ(dir.names(), (std::set<std::string>{"app.log", "app-2026-12-15T04-05-06.000.log.gz",
                                                "app-2026-12-15T04-05-06.000-1.log.gz",
                                                "app-2026-12-15T04-05-06.000-2.log.gz"}));
  EXPECT_EQ(gunzip(dir / "app-2026-12-15T04-05-06.000-2.log.gz"), line('c', 10));
}

TEST(RotatingFile, RemovesBackupsOlderThanTheAgeLimit) {
  tempDir dir;
  manualClock clock;
  // Age is taken from the stamp in the name, since all these files have only just been created.
  // The content need not be real gzip data, as the file is deleted and not read.
  std::ofstream(dir / "app-2026-11-01T00-00-00.000.log.gz") << "old";  // 44 days
  // With the clock at 04:05:06 on 15 December, the 30-day cutoff is 04:05:06 on 15 November, so
  // this stamp is one second inside it.
  std::ofstream(dir / "app-2026-11-15T04-05-07.000.log") << "old";     // just under 30 days
  std::ofstream(dir / "app-2026-12-10T00-00-00.000.log") << "recent";  // 5 days
  std::ofstream(dir / "app-2026-11-01T00-00-00.000.txt") << "other extension";
  std::ofstream(dir / "other.log") << "unrelated";
  std::ofstream(dir / "app-notastamp.log") << "unrelated";
  RotatingFile f(settings(dir, 10, clock));
  ASSERT_EQ(f.Write(line('a', 10)), nullptr);
  // This write rotates. The two plain backups already present are compressed along with the new
  // one, while names with another extension or without a valid stamp stay untouched.
  ASSERT_EQ(f.Write(line('b', 10)), nullptr);
  EXPECT_EQ(dir.names(),
            (std::set<std::string>{
                "app.log", "app-2026-12-15T04-05-06.000.log.gz",
                "app-2026-11-15T04-05-07.000.log.gz", "app-2026-12-10T00-00-00.000.log.gz",
                "app-2026-11-01T00-00-00.000.txt", "other.log", "app-notastamp.log"}));
  EXPECT_EQ(gunzip(dir / "app-2026-12-10T00-00-00.000.log.gz"), "recent");

  // A day later the one just under the limit has aged out too.
  clock.now->unixSeconds += kDay;
  // Four backups are left after this rotation, below the count limit of 5, so only age can have
  // removed the November one.
  ASSERT_EQ(f.Write(line('c', 10)), nullptr);
  EXPECT_EQ(dir.names().count("app-2026-11-15T04-05-07.000.log.gz"), 0u);
  EXPECT_EQ(dir.names().count("app-2026-12-10T00-00-00.000.log.gz"), 1u);
}

TEST(RotatingFile, WithoutCompressionBackupsStayPlain) {
  tempDir dir;
  manualClock clock;
  auto s = settings(dir, 10, clock);
  s.compress = false;
  RotatingFile f(s);
  ASSERT_EQ(f.Write(line('a', 10)), nullptr);
  ASSERT_EQ(f.Write(line('b', 10)), nullptr);
  EXPECT_EQ(readFile(dir / "app-2026-12-15T04-05-06.000.log"), line('a', 10));
}

TEST(RotatingFile, CloseThenWriteReopensAndAppends) {
  tempDir dir;
  manualClock clock;
  auto s = settings(dir, 100, clock);
  // Neither directory exists yet; the writer has to create both.
  s.path = dir / "sub/dir/app.log";
  RotatingFile f(s);
  ASSERT_EQ(f.Write("one\n"), nullptr);
  ASSERT_EQ(f.Close(), nullptr);
  // Closing an already closed writer succeeds.
  ASSERT_EQ(f.Close(), nullptr);
  ASSERT_EQ(f.Write("two\n"), nullptr);
  EXPECT_EQ(readFile(dir / "sub/dir/app.log"), "one\ntwo\n");
}

TEST(RotatingFile, UnopenableFileIsAnError) {
  tempDir dir;
  manualClock clock;
  std::ofstream(dir / "blocker") << "a file where a directory should be";
  auto s = settings(dir, 100, clock);
  // A regular file stands where the path needs a directory, so opening fails whatever the user's
  // permissions. The constructor accepts such a path and the error comes from Write.
  s.path = dir / "blocker/app.log";
  RotatingFile f(s);
  EXPECT_NE(f.Write("lost\n"), nullptr);
}

TEST(RotatingFile, GzipFileRoundTrips) {
  tempDir dir;
  std::string big;
  // Makes about 209 kB, many times the 4096-byte buffer in gunzip(), so the round trip spans many
  // reads.
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\n";
  std::ofstream(dir / "plain") << big;
  ASSERT_EQ(GzipFile(dir / "plain", dir / "plain.gz"), nullptr);
  EXPECT_EQ(gunzip(dir / "plain.gz"), big);
  EXPECT_LT(fs::file_size(dir / "plain.gz"), big.size() / 4);
  EXPECT_NE(GzipFile(dir / "missing", dir / "missing.gz"), nullptr);
  // A failed call must not leave an output file behind.
  EXPECT_FALSE(fs::exists(dir / "missing.gz"));
}

}  // namespace
}  // namespace kelvane::logger
