// An agent that never reads the answer holds the plug-in no longer than the write's bound (the
// larger of the command deadline and 60 s): the failed write is logged and the run ends with
// status 0. A minute of waiting is the behaviour itself, hence a folder with a longer time limit.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/emulation.h"

namespace {

using ::testing::HasSubstr;

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(UnreadAnswer, TheWriteGivesUpAfterItsBoundAndTheRunEndsNormally) {
  char tmpl[] = "/tmp/kelvane-unread-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // A process list of 20,000 processes: an answer many times a pipe's buffer.
  std::string ps =
      "#!/bin/sh\ncase \"$*\" in\n  *--sort*) echo '  PID %CPU NLWP   RSS    VSZ COMMAND'\n"
      "    i=0; while [ $i -lt 20000 ]; do\n"
      "      echo \"$((i + 100))  0.0    1  1024  2048 /usr/bin/program$i --a-long-argument\"\n"
      "      i=$((i + 1)); done ;;\n  *) echo 1 ;;\nesac\n";
  std::filesystem::create_directory(dir + "/bin");
  std::ofstream(dir + "/bin/ps") << ps;
  chmod((dir + "/bin/ps").c_str(), 0755);
  std::ofstream(dir + "/cfg.json")
      << R"({"pluginPath":{"process":"/p"},"commandTimeoutSeconds":1})";
  std::ofstream(dir + "/request") << "GET /p HTTP/1.1\r\nX-Request-Id: u1\r\n\r\n";
  ASSERT_EQ(mkfifo((dir + "/answer").c_str(), 0600), 0);

  auto started = std::chrono::steady_clock::now();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Held open for reading and never read: the answer fills the pipe and waits there.
    int reader = open((dir + "/answer").c_str(), O_RDWR);
    int out = open((dir + "/answer").c_str(), O_WRONLY);
    int in = open((dir + "/request").c_str(), O_RDONLY);
    int err = open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (reader < 0 || out < 0 || in < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("PATH", (dir + "/bin:" + std::getenv("PATH")).c_str(), 1);
    // A build for another architecture runs through its emulator.
    std::vector<std::string> words;
    std::istringstream emulator{std::string(kelvane::emulation::kEmulator)};
    for (std::string word; emulator >> word;) words.push_back(word);
    words.insert(words.end(), {KELVANE_BINARY, dir + "/cfg.json"});
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  auto took = std::chrono::steady_clock::now() - started;
  const std::string err = readFile(dir + "/err");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status)) << err;
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  EXPECT_THAT(err, HasSubstr("Response failure: Status 200 Error write: not taken by the reader "
                             "within 60 s"));
  // It waited for its reader as long as the bound, not less.
  EXPECT_GE(took, std::chrono::seconds(60));
}

}  // namespace
