// Several threads logging into one output: every line must arrive whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "runtime/logger/hosts/rotatingFile.h"
#include "runtime/logger/logger.h"
#include "runtime/logger/writer.h"

namespace kelvane::logger {
namespace {
namespace fs = std::filesystem;

// Line i of thread t carries the transaction "t<t>" and the message "<t>-<i>-" followed by a
// run of one letter whose length depends on i.
std::string payload(int t, int i, size_t base) {
  return std::string(base + static_cast<size_t>(i % 7) * 13, static_cast<char>('a' + t));
}

// The jthreads join when workers is destroyed, so all lines have been handed to the logger on
// return. That also keeps the captured reference to log valid; t is captured by value because the
// loop goes on changing it.
void logMany(Log& log, int threads, int perThread, size_t base) {
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&log, t, perThread, base] {
      const std::string tx = "t" + std::to_string(t);
      for (int i = 0; i < perThread; ++i) log.Info(tx, "%d-%d-%s", t, i, payload(t, i, base));
    });
  }
}

// Checks every line and that each (thread, index) arrived exactly once.
void expectWholeLines(const std::string& text, int threads, int perThread, size_t base) {
  std::map<std::pair<int, int>, int> seen;
  std::istringstream in(text);
  std::string line;
  int bad = 0;
  while (std::getline(in, line)) {
    auto at = line.find(": INFO   ");
    int t = -1, i = -1;
    char sep = 0;
    // The marker is 9 characters long. If it is missing, the stream is empty, t stays -1 and the
    // line counts as broken.
    std::istringstream msg(at == std::string::npos ? "" : line.substr(at + 9));
    // "3-12-ddd..." gives t = 3 and i = 12 and leaves the run of d for rest, which must then be 65
    // longer than base.
    msg >> t >> sep >> i >> sep;
    std::string rest;
    std::getline(msg, rest);
    const bool ok = t >= 0 && t < threads && i >= 0 && i < perThread &&
                    line.find(" t" + std::to_string(t) + " ") != std::string::npos &&
                    rest == payload(t, i, base);
    // Every broken line is counted, but only the first three are printed, to keep a bad run
    // readable.
    if (!ok && ++bad <= 3) ADD_FAILURE() << "broken line: " << line.substr(0, 200);
    if (ok) ++seen[{t, i}];
  }
  EXPECT_EQ(bad, 0);
  // The size shows that no line is missing, and the counts below show that none came twice.
  EXPECT_EQ(seen.size(), static_cast<size_t>(threads * perThread));
  for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key.first << "-" << key.second;
}

std::string gunzip(const std::string& path) {
  // The read loop ends both at the end of the data and on an error. A damaged backup therefore
  // yields short text, which expectWholeLines reports as missing lines.
  gzFile gz = gzopen(path.c_str(), "rb");
  std::string out;
  char buf[1 << 16];
  int n;
  while ((n = gzread(gz, buf, sizeof buf)) > 0) out.append(buf, n);
  gzclose(gz);
  return out;
}

// Everything written into dir: the current file and the decompressed backups.
std::string readAll(const std::string& dir, int& backups) {
  std::string all;
  backups = 0;
  // The directory order is unspecified, so the joined text is not in time order. Each file still
  // has to end on a line break, or two lines would run together here.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string p = e.path().string();
    if (p.ends_with(".gz")) {
      ++backups;
      all += gunzip(p);
    } else {
      std::ifstream in(p);
      std::stringstream s;
      s << in.rdbuf();
      all += s.str();
    }
  }
  return all;
}

TEST(Concurrency, WholeLinesInTheConfiguredLogFile) {
  // mkdtemp writes the final name into this buffer, so it must be a writable array.
  char tmpl[] = "/tmp/kelvane-lines-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  Config c;
  c.Name = "concurrent file";
  c.FileName = dir + "/app.log";
  c.Destination = Destination::FILE;
  c.MaxSize = 1;
  // High enough that no backup is dropped; a dropped one would take lines with it that are counted
  // below.
  c.MaxBackups = 50;
  Log* log = Create(c).log;
  logMany(*log, 8, 1500, 200);
  ASSERT_EQ(log->GetWriter()->Close(), nullptr);
  int backups = 0;
  std::string all = readAll(dir, backups);
  EXPECT_GE(backups, 2);  // the writes crossed the size limit while threads raced
  expectWholeLines(all, 8, 1500, 200);
  fs::remove_all(dir);
}

// Setting up RotatingFile directly allows a limit in bytes. 6000 payloads average about 189
// characters, roughly 1.13 million in all, which fills 16 KiB about 69 times; hence the 50 backups
// expected below.
TEST(Concurrency, WholeLinesAcrossManyRotations) {
  char tmpl[] = "/tmp/kelvane-lines-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  RotatingFile::Settings s;
  s.path = dir + "/app.log";
  s.maxBytes = 16 * 1024;
  s.maxBackups = 1000;
  s.maxAgeDays = 30;
  Config c;
  c.Name = "concurrent rotations";
  c.Destination = Destination::DISCARD;
  Log* log = Create(c).log;
  auto file = std::make_shared<RotatingFile>(s);
  log->SetWriter(file);
  logMany(*log, 6, 1000, 150);
  ASSERT_EQ(file->Close(), nullptr);
  int backups = 0;
  std::string all = readAll(dir, backups);
  EXPECT_GE(backups, 50);
  expectWholeLines(all, 6, 1000, 150);
  fs::remove_all(dir);
}

TEST(Concurrency, WholeLinesLargerThanAPipeBuffer) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string received;
  // The pipe must be drained while the workers write, or they would block as soon as it is full.
  std::jthread reader([&] {
    char buf[4096];  // small reads keep the pipe full, so writers see partial writes
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) received.append(buf, n);
  });
  Config c;
  c.Name = "concurrent pipe";
  c.Destination = Destination::DISCARD;
  Log* log = Create(c).log;
  log->SetWriter(std::make_shared<FdWriter>(fds[1]));
  // Lines of 100000 characters and more are far beyond what a pipe takes atomically, so the kernel
  // does not keep them whole; the logger has to.
  logMany(*log, 4, 25, 100000);
  // Closing the write end gives the reader its end of file; without it the join would wait
  // forever. Only after the join may this thread read received.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  expectWholeLines(received, 4, 25, 100000);
}

// Processes, unlike threads, share nothing but the path: each has its own open file and its own
// count of what it wrote. A rotation by one must not leave another writing into a backup that is
// then compressed away, nor two of them pick the same backup name.
TEST(Concurrency, WholeLinesFromProcessesRotatingOneFile) {
  char tmpl[] = "/tmp/kelvane-lines-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  RotatingFile::Settings s;
  s.path = dir + "/app.log";
  s.maxBytes = 8 * 1024;
  s.maxBackups = 0;  // every backup is kept, so every line can be counted
  s.maxAgeDays = 0;
  constexpr int kProcesses = 24;
  constexpr int kLines = 300;
  constexpr size_t kBase = 60;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      RotatingFile file(s);
      int failed = 0;
      for (int i = 0; i < kLines; ++i) {
        const std::string line = "x t" + std::to_string(p) + " x: INFO   " + std::to_string(p) +
                                 "-" + std::to_string(i) + "-" + payload(p, i, kBase) + "\n";
        if (file.Write(line)) ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  int backups = 0;
  std::string all = readAll(dir, backups);
  EXPECT_GE(backups, 50);
  expectWholeLines(all, kProcesses, kLines, kBase);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvane::logger
