// What an operator meets first: --request, the line at a terminal and the help's route list.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "collectors/routeList.h"
#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const char* const kAtTerminal =
    "morvath-kelvane reads one HTTP request from standard input (lines end with CR LF); "
    "--request PATH makes one, --help lists the routes\n";

std::string sampleConfig() {
  return std::string(KELVANE_SOURCE_DIR) + "/config/performance_agent_plugin_cfg.json";
}

std::string readSampleConfig() {
  std::ifstream in(sampleConfig(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The X-Request-Id an answer carries.
std::string answeredID(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("\r\nX-Request-Id: ([^\r]*)\r\n"))) return "";
  return m[1];
}

// The request an agent writes for path, by hand: not the plug-in's own making.
std::string typedRequest(const std::string& path, const std::string& id) {
  return "GET " + path + " HTTP/1.1\r\nHost: localhost\r\nX-Request-Id: " + id + "\r\n\r\n";
}

TEST(RequestFlag, AnswersAsTheSameRequestOnStandardInput) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  TempDir dir;
  dir.write("performance_agent_plugin_cfg.json", readSampleConfig());
  const RunOptions fixtures{.files = {{"/proc/meminfo", fixture("meminfo.txt")},
                                      {"/proc/vmstat", fixture("vmstat.txt")}}};
  struct Case {
    std::string path;
    std::vector<std::string> args;  // around the flag
    std::string statusLine;
  };
  const std::string cfg = dir.file("performance_agent_plugin_cfg.json");
  const Case cases[] = {
      {"/performance/memory", {cfg}, "HTTP/1.1 200 OK"},
      // Reachable only through the configuration, so these show that it was read: from the
      // argument after the flag's path, before the flag, and from the working directory.
      {"/performance/counter/repair", {cfg, "log.txt"}, "HTTP/1.1 200 OK"},
      {"/performance/counter/repair", {"FIRST", cfg}, "HTTP/1.1 200 OK"},
      {"/performance/counter/repair", {}, "HTTP/1.1 200 OK"},
      // Error answers, one with the stack of where it was raised.
      {"/performance/processor/abc", {cfg}, "HTTP/1.1 500 Internal Server Error"},
      {"/performance/nope?x=1", {cfg}, "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    RunOptions made = fixtures;
    made.cwd = dir.path();
    if (!c.args.empty() && c.args[0] == "FIRST") {
      made.args = {c.args[1], "--request", c.path};
    } else {
      made.args = {"--request", c.path};
      made.args.insert(made.args.end(), c.args.begin(), c.args.end());
    }
    // Standard input holds another request, which must not be read.
    RunResult a = runPlugin(typedRequest("/performance/nope", "not-this-one"), made);
    const std::string id = answeredID(a.out);
    EXPECT_TRUE(std::regex_match(
        id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << c.path << ": " << a.out;
    EXPECT_EQ(answerProblems(a, id), "") << c.path;
    EXPECT_THAT(a.out, StartsWith(c.statusLine + "\r\n")) << c.path;

    RunOptions typed = fixtures;
    typed.cwd = dir.path();
    typed.args = c.args.empty() || c.args[0] != "FIRST" ? c.args : std::vector{c.args[1]};
    RunResult b = runPlugin(typedRequest(c.path, id), typed);
    EXPECT_EQ(maskTimes(a.out), maskTimes(b.out)) << c.path;
    EXPECT_EQ(a.status, 0);
  }
}

TEST(RequestFlag, EveryRunHasATransactionOfItsOwn) {
  RunResult a = runPlugin("", {.args = {"--request", "/performance/nope"}});
  RunResult b = runPlugin("", {.args = {"--request", "/performance/nope"}});
  EXPECT_NE(answeredID(a.out), "");
  EXPECT_NE(answeredID(a.out), answeredID(b.out));
}

TEST(RequestFlag, APathThatWouldMakeAnotherRequestIsAUsageError) {
  for (const std::string& path :
       {std::string("/a HTTP/1.0"), std::string("/a\r\nX-Request-Id: b")}) {
    RunResult r = runPlugin(typedRequest("/performance/nope", "t"), {.args = {"--request", path}});
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("Incorrect Usage: the path of --request holds a blank or a "
                                  "control character\n"));
    EXPECT_THAT(r.out, Not(HasSubstr("HTTP/1.1 404"))) << "standard input was answered";
  }
}

// Runs the plug-in with a pseudo-terminal as its standard input, as an operator's shell starts
// it, and ends the terminal once the plug-in has started: a plug-in that reads it then sees its
// end.
RunResult runAtTerminal(const std::vector<std::string>& args) {
  int terminal = -1, plugin = -1;
  if (openpty(&terminal, &plugin, nullptr, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty");
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
  std::vector<std::string> argv = pluginCommand();
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(plugin, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(terminal);
    execv(cargv[0], cargv.data());
    _exit(127);
  }
  close(plugin);
  close(out[1]);
  close(err[1]);
  RunResult r;
  char buf[4096];
  ssize_t n;
  while (r.err.find("Starting") == std::string::npos && (n = read(err[0], buf, sizeof buf)) > 0) {
    r.err.append(buf, static_cast<size_t>(n));
  }
  close(terminal);
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  while ((n = read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
  close(out[0]);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(AtATerminal, OneLineSaysWhatIsAwaited) {
  RunResult r = runAtTerminal({sampleConfig()});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.err, StartsWith(kAtTerminal));
  EXPECT_EQ(r.err.find(kAtTerminal, 1), std::string::npos) << "said more than once: " << r.err;
  // The terminal's end is an unreadable request, answered as always.
  EXPECT_THAT(r.out, StartsWith("HTTP/1.1 500 Internal Server Error\r\n"));

  RunResult made = runAtTerminal({"--request", "/performance/memory", sampleConfig()});
  EXPECT_THAT(made.err, Not(HasSubstr(kAtTerminal)));
  EXPECT_THAT(made.out, StartsWith("HTTP/1.1 200 OK\r\n"));

  // An agent's pipe gets no such line.
  RunResult piped = runPlugin(getRequest("/performance/memory"), {.args = {sampleConfig()}});
  EXPECT_THAT(piped.err, Not(HasSubstr(kAtTerminal)));
}

TEST(Help, ListsEveryRouteWithItsDefaultPathAndTheLineEnds) {
  RunResult r = runPlugin("", {.args = {"--help"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("one HTTP/1.x request from standard input"));
  EXPECT_THAT(r.out, HasSubstr("end with CR LF"));
  EXPECT_THAT(r.out, HasSubstr("--request PATH"));
  // The sample configuration names every route.
  auto cfg = nlohmann::json::parse(readSampleConfig());
  const std::map<std::string, std::string> defaults = {{"memory", "/performance/memory"},
                                                       {"processor", "/performance/processor"},
                                                       {"storage", "/performance/storage"},
                                                       {"network", "/performance/network"},
                                                       {"process", "/performance/process"}};
  ASSERT_EQ(cfg["pluginPath"].size(), std::size(collectors::kRouteLines));
  for (const auto& [key, path] : cfg["pluginPath"].items()) {
    auto it = defaults.find(key);
    std::string shown = it == defaults.end() ? "no default path" : it->second;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  " + key + " +" + shown + "\n")))
        << key << " not listed with " << shown << ":\n"
        << r.out;
  }
}

}  // namespace
}  // namespace kelvane::e2e
