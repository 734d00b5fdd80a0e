// The process route with a fake ps first on the search path. Its listing names this test's own
// process (which is alive, so its descriptors and private memory are read for real), the fake
// ps itself (gone by the time its /proc entries are read) and a process id no machine has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"
#include "utils/base64.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPsArgs = "-eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu";
const std::string kTaskLine = "getTaskInput failed as error occur while read task input : *";
const std::string kTransformLine = "Error occur while transforming task input body : *";

// The answer's head; the two task headers are given whole, with their line ends.
std::string okHead(const std::string& acceptEncoding = "", const std::string& webhook = "") {
  return "HTTP/1.1 200 OK\r\n"
         "Connection: close\r\n" +
         acceptEncoding + "Content-Type: text/json\r\n" + webhook +
         "Kavrin-Plugin-Broker-Path: /performanceProcess\r\n"
         "Kavrin-Plugin-Persist-Data: false\r\n"
         "X-Request-Id: pr-1\r\n";
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class ProcessRoute : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("cfg.json", R"({"logLevel":"info"})");
    installPs(
        "echo '  PID %CPU NLWP   RSS    VSZ COMMAND'\n"
        "echo ' " +
        std::to_string(getpid()) +
        " 12.5    3  9000  90000 /usr/bin/python3 app.py'\n"
        "echo \" $$  0.0    1   100    200 ps " +
        kPsArgs +
        "\"\n"
        "echo ' 2147483646  0.0    1     0      0 [kthreadd]'\n");
  }
  void installPs(const std::string& body) {
    dir.writeExecutable(
        "ps", "#!/bin/sh\n[ \"$*\" = \"" + kPsArgs +
                  "\" ] || { echo \"ps: unexpected arguments: $*\" >&2; exit 2; }\n" + body);
  }
  RunResult run(const std::string& request) {
    RunResult r = runPlugin(request, {.args = {dir.file("cfg.json")},
                                      .env = {{"PATH", dir.path() + ":" + std::getenv("PATH")}}});
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  static std::string post(const std::string& body) {
    return "POST /performance/process HTTP/1.1\r\nX-Request-Id: pr-1\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  TempDir dir;
};

TEST_F(ProcessRoute, ListsProcessesAndHandsBackTheTaskValues) {
  RunResult r = run(post(utils::Base64Encode(
      R"({"subType":"p","webhook":"https://agent.local/hook","dataCompressionType":"gzip"})")));
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            okHead("Accept-Encoding: gzip\r\n", "Content-Webhook: https://agent.local/hook\r\n"));
  EXPECT_THAT(r.err, Not(HasSubstr("ERROR")));

  EXPECT_EQ(schemaViolation(a.body, "PerformanceProcesses"), std::nullopt);
  auto body = nlohmann::json::parse(a.body);
  EXPECT_EQ(body.at("name"), "processes");
  EXPECT_EQ(body.at("type"), "performanceProcesses");
  EXPECT_EQ(body.at("createdBy"), "/agent/plugin/performance");
  const auto& list = body.at("processes");
  ASSERT_EQ(list.size(), 3u);

  const auto& self = list[0];
  EXPECT_EQ(self.at("index"), 0);
  EXPECT_EQ(self.at("processID"), getpid());
  EXPECT_EQ(self.at("name"), "python3");
  EXPECT_EQ(self.at("percentCPUUsage"), 12.5);
  EXPECT_EQ(self.at("threadCount"), 3);
  EXPECT_GE(self.at("handleCount").get<int64_t>(), 3) << "at least its standard streams";
  EXPECT_GT(self.at("privateBytes").get<int64_t>(), 0);
  EXPECT_EQ(self.at("createTimeUTC"), body.at("createTimeUTC"));

  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(list[i].at("index"), i);
    EXPECT_EQ(list[i].at("handleCount"), 0) << "no such process any more";
    EXPECT_EQ(list[i].at("privateBytes"), 0);
  }
  EXPECT_EQ(list[1].at("name"), "ps");
  EXPECT_EQ(list[2].at("name"), "kthreadd");
  EXPECT_EQ(list[2].at("processID"), 2147483646);
}

TEST_F(ProcessRoute, TaskValuesWithLineBreaksStayInTheirHeader) {
  RunResult r = run(post(utils::Base64Encode(
      R"({"webhook":"https://h/x\r\nX-Injected: 1","dataCompressionType":"br\n"})")));
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            okHead("Accept-Encoding: br\r\n", "Content-Webhook: https://h/x  X-Injected: 1\r\n"));
}

TEST_F(ProcessRoute, MissingTaskFieldsGiveEmptyHeaders) {
  RunResult r = run(post(utils::Base64Encode(R"({"dataCompressionType":"gzip"})")));
  EXPECT_EQ(splitAnswer(r.out).head, okHead("Accept-Encoding: gzip\r\n", "Content-Webhook: \r\n"));
}

// Bad task input costs only the two headers, with its Error lines.
TEST_F(ProcessRoute, BadTaskInputIsLoggedAndOtherwiseIgnored) {
  struct badInput {
    const char* name;
    std::string request;
    std::string cause;
    // Only a body that is there can fail to transform; a request without one fails earlier.
    bool transformed = true;
  };
  const badInput cases[] = {
      {"plain JSON", post(R"({"webhook":"x"})"), "illegal base64 data at input byte 0"},
      {"blank body", post("  \r\n"), "transforming empty task input message is invalid operation"},
      {"empty body", post(""), "transforming empty task input message is invalid operation"},
      {"no body", getRequest("/performance/process", "pr-1"),
       "get task input received request body as nil", false},
      {"array", post(utils::Base64Encode("[]")), "JSONFailedToDeserialize"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = run(c.request);
    Answer a = splitAnswer(r.out);
    EXPECT_EQ(a.head, okHead());
    EXPECT_EQ(nlohmann::json::parse(a.body).at("processes").size(), 3u);
    EXPECT_EQ(count(r.err, "ERROR  Unable to fetch Data " + kTransformLine + c.cause + "\n"),
              c.transformed ? 1u : 0u)
        << r.err;
    EXPECT_EQ(count(r.err, "ERROR  Unable to fetch Data " + kTaskLine + c.cause + "\n"), 1u);
    EXPECT_EQ(count(r.err, "ERROR"), c.transformed ? 2u : 1u);
    if (c.transformed) {
      EXPECT_LT(r.err.find(kTransformLine), r.err.find(kTaskLine));
    }
  }
}

// ps prints every command line whole: no line's length and no size of the whole output loses a
// process or fails the route, and the plug-in holds no more of it than the answer needs.
TEST_F(ProcessRoute, CommandLinesOfAnyLengthAndSizeListEveryProcess) {
  struct longOutput {
    const char* name;
    std::string body;  // the fake ps's lines after the heading
    size_t processes;
    std::vector<std::string> lastNames;
  };
  // awk writes the long lines: 70,000 bytes for one, 700 of 100,000 bytes (70 MB) for the other.
  const std::string arguments =
      "awk -v n=\"$1\" -v len=\"$2\" -v first=\"$3\" 'BEGIN { s = \"a\"; "
      "while (length(s) < len) s = s s; s = substr(s, 1, len); for (i = 0; i < n; i++) "
      "printf \" %d 0.0 1 0 0 %s%s\\n\", 2000000000 + i, first, s }'";
  const longOutput cases[] = {
      {"one line of 70,000 bytes",
       "long() { " + arguments +
           "; }\nlong 1 70000 '/usr/bin/python3 '\n"
           "echo ' 2147483646  0.0    1     0      0 [kthreadd]'\n"
           "echo ' 2147483645  0.0    1     0      0 /usr/sbin/sshd -D'\n",
       3,
       {"python3", "kthreadd", "sshd"}},
      {"70 MB of output",
       "long() { " + arguments +
           "; }\nlong 700 100000 '/bin/sleep '\n"
           "echo ' 2147483646  0.0    1     0      0 [kthreadd]'\n",
       701,
       {"sleep", "sleep", "kthreadd"}},
      {"a program name of 70,000 bytes is cut to the line's first 64 KiB",
       "long() { " + arguments +
           "; }\nlong 1 70000 '/usr/bin/'\n"
           "echo ' 2147483646  0.0    1     0      0 [kthreadd]'\n",
       2,
       {std::string(65536 - std::string(" 2000000000 0.0 1 0 0 /usr/bin/").size(), 'a'),
        "kthreadd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    installPs("echo '  PID %CPU NLWP   RSS    VSZ COMMAND'\n" + c.body);
    RunResult r = runPlugin(post(utils::Base64Encode("{}")),
                            {.args = {dir.file("cfg.json")},
                             .env = {{"PATH", dir.path() + ":" + std::getenv("PATH")}},
                             .memoryLimit = size_t{64} << 20});
    ASSERT_EQ(r.status, 0) << r.err;
    Answer a = splitAnswer(r.out);
    ASSERT_EQ(a.head, okHead("Accept-Encoding: \r\n", "Content-Webhook: \r\n")) << a.body;
    const auto list = nlohmann::json::parse(a.body).at("processes");
    ASSERT_EQ(list.size(), c.processes) << a.body.substr(0, 3000) << r.err;
    for (size_t i = 0; i < c.lastNames.size(); ++i) {
      const auto& p = list[list.size() - c.lastNames.size() + i];
      EXPECT_EQ(p.at("name"), c.lastNames[i]) << i;
      EXPECT_EQ(p.at("index"), list.size() - c.lastNames.size() + i);
    }
  }
}

// The collector's error reaches the answer unwrapped, and the body is never read.
TEST_F(ProcessRoute, FailingPsFailsTheAnswerWithoutReadingTheTask) {
  installPs("echo 'ps: cannot read /proc' >&2\nexit 1\n");
  RunResult r = run(post("not base64"));
  Answer a = splitAnswer(r.out);
  EXPECT_EQ(a.head,
            "HTTP/1.1 500 Internal Server Error\r\n"
            "Connection: close\r\n"
            "Content-Type: text/plain\r\n"
            "Kavrin-Plugin-Error-Code: Error in executing command "
            "pid,pcpu,nlwp,rss,vsize,command --sort -pcpu\r\n"
            "X-Request-Id: pr-1\r\n");
  EXPECT_THAT(a.body, HasSubstr("ps: cannot read /proc"));
  EXPECT_THAT(r.err, Not(HasSubstr("task input")));
}

}  // namespace
}  // namespace kelvane::e2e
