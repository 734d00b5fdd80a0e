// Inputs and conditions outside any route handler: oversized header fields, a reader that is
// gone before the answer is written, memory that runs out while the request is read, and
// configuration files that cannot be read. Each run ends with exactly one well-formed answer
// (or, with no reader left, a logged failure) and exit status 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/plugin_helpers.h"
#include "support/emulation.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kConfig = R"({"pluginPath": {"pagingfile": "/performance/pagingfile",
                                               "configuration": "/performance/configuration"}})";

const std::string kUnreadableHead =
    "HTTP/1.1 500 Internal Server Error\r\n"
    "Connection: close\r\n"
    "Content-Type: text/plain\r\n"
    "Kavrin-Plugin-Error-Code: ErrPluginMsgListener\r\n"
    "X-Request-Id: \r\n";

std::string withField(const std::string& name, const std::string& value) {
  return "GET /performance/pagingfile HTTP/1.1\r\nHost: localhost\r\n" + name + ": " + value +
         "\r\n\r\n";
}

// The parser keeps a field's name and value within 65533 bytes each: a longer one makes the
// request unreadable, whatever the field; one at the limit is served.
TEST(OversizedHeaderFields, AreUnreadableRequestsBeyondTheFieldLimit) {
  struct Case {
    std::string name;
    std::string request;
  } unreadable[] = {
      {"transaction id of 64 KiB", withField("X-Request-Id", std::string(65536, 'a'))},
      {"transaction id one byte over", withField("X-Request-Id", std::string(65534, 'a'))},
      {"other field of 200 KiB", withField("X-Note", std::string(200 << 10, 'n'))},
      {"field name of 64 KiB", withField(std::string(65536, 'N'), "v")},
  };
  TempDir dir;
  dir.write("cfg.json", kConfig);
  for (const auto& c : unreadable) {
    RunResult r = runPlugin(c.request, {.args = {dir.file("cfg.json")}});
    EXPECT_EQ(r.status, 0) << c.name;
    Answer a = splitAnswer(r.out);
    EXPECT_EQ(a.head, kUnreadableHead) << c.name;
    EXPECT_THAT(a.body, StartsWith("ErrPluginMsgListener\n\t\t")) << c.name;
    EXPECT_THAT(a.body, HasSubstr("too large")) << c.name;
  }

  std::string longest(65533, 't');
  RunResult served =
      runPlugin(withField("X-Request-Id", longest), {.args = {dir.file("cfg.json")}});
  EXPECT_EQ(answerProblems(served, longest), "");
  EXPECT_THAT(served.out, StartsWith("HTTP/1.1 200 OK\r\n"));
}

// The agent has stopped reading: the write fails, the failure is logged, and the process still
// ends by itself with status 0 (not by SIGPIPE).
TEST(ClosedAnswerPipe, TheFailedWriteIsLoggedAndTheRunEndsNormally) {
  struct Case {
    std::string path;
    std::string status;
  } cases[] = {{"/performance/pagingfile", "200"}, {"/no/such/route", "404"}};
  TempDir dir;
  dir.write("cfg.json", kConfig);
  for (const auto& c : cases) {
    RunResult r = runPlugin(getRequest(c.path, "p-1"),
                            {.args = {dir.file("cfg.json")}, .closedOutput = true});
    EXPECT_EQ(r.status, 0) << c.path << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("ERROR  Response Failure Response failure: Status " + c.status +
                                 " Error write: Broken pipe\n"))
        << c.path;
  }
}

// Memory runs out while the request is read (a declared body larger than the address space
// allows): the escaping exception becomes the one 500 answer and an Error line.
TEST(EscapingException, BecomesOneErrorAnswer) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit leaves no room for the address sanitizer's shadow";
#else
  KELVANE_SKIP_UNDER_EMULATION(
      "qemu's own 128 MiB translation buffer does not fit in the 48 MiB address-space limit");
  TempDir dir;
  dir.write("cfg.json", kConfig);
  dir.writeExecutable("limited",
                      "#!/bin/sh\nulimit -v 49152\nexec " + pluginShellCommand() + " \"$@\"\n");
  std::string request =
      "POST /performance/configuration HTTP/1.1\r\nX-Request-Id: e-1\r\n"
      "Content-Length: 60000000\r\n\r\n{}";
  RunResult r = runPlugin(request, {.args = {dir.file("cfg.json")}, .binary = dir.file("limited")});
  EXPECT_EQ(answerProblems(r, ""), "") << r.err;
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head, kUnreadableHead);
  EXPECT_THAT(a.body, StartsWith("ErrPluginMsgListener\n\t\t"));
  EXPECT_THAT(a.body, HasSubstr("bad_alloc, StackTrace : "));
  EXPECT_THAT(r.err, HasSubstr("ERROR  Unable to fetch Data Unable to process Request "
                               "ErrPluginMsgListener\n"));
#endif
}

// A configuration that cannot be read leaves the defaults: the memory route is served, and the
// configuration route, which only the file names, is not found.
TEST(UnreadableConfiguration, DefaultsServeAndTheMergeIsNotFound) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("directory.json"));
  dir.write("no-permission.json", kConfig);
  chmod(dir.file("no-permission.json").c_str(), 0);
  std::filesystem::create_symlink("loop.json", dir.file("loop.json"));
  ASSERT_EQ(mkfifo(dir.file("fifo.json").c_str(), 0600), 0);
  struct Case {
    std::string name;
    std::string path;
  } cases[] = {
      {"a directory", dir.file("directory.json")},
      // Root reads it all the same; anyone else cannot.
      {"no read permission", dir.file("no-permission.json")},
      {"a link to itself", dir.file("loop.json")},
      // Opens, but every read fails with an I/O error, also for root.
      {"a file whose reads fail", "/proc/self/mem"},
      // Opening it for reading would wait for a writer that never comes.
      {"a FIFO", dir.file("fifo.json")},
  };
  for (const auto& c : cases) {
    RunResult memory =
        runPlugin(getRequest("/performance/memory", "u-1"), {.args = {c.path}, .cwd = dir.path()});
    EXPECT_EQ(answerProblems(memory, "u-1"), "") << c.name;
    EXPECT_THAT(memory.out, StartsWith("HTTP/1.1 200 OK\r\n")) << c.name;

    std::string merge =
        "POST /performance/configuration HTTP/1.1\r\nX-Request-Id: u-2\r\n"
        "Content-Length: 2\r\n\r\n{}";
    RunResult r = runPlugin(merge, {.args = {c.path}, .cwd = dir.path()});
    EXPECT_EQ(answerProblems(r, "u-2"), "") << c.name;
    bool readable = c.name == "no read permission" && geteuid() == 0;
    EXPECT_THAT(r.out, StartsWith(readable ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n"))
        << c.name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("directory.json")));
}

}  // namespace
}  // namespace kelvane::e2e
