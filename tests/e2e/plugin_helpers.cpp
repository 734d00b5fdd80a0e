/*
 * Starts programs with pipes on their three standard streams, feeds them a request and collects
 * what they print and how they end. runPlugin() prepares a run in a TempDir (fake tools, served
 * readings, a namespace around the command) and hands the command to spawn(), which runProgram()
 * and the namespace probe use directly. Fake tools log their calls in the run's directory, so the
 * logs are read back before that directory is removed. The other functions take answers apart and
 * check them, or clear away directories and processes that earlier runs left behind.
 */
#include "e2e/plugin_helpers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "e2e/namespace_helpers.h"
#include "support/emulation.h"

namespace kelvane::e2e {
namespace {

// Every byte as an octal escape of printf's format: the one way a NUL byte gets through.
std::string octalFormat(const std::string& bytes) {
  std::string format;
  char escape[8];
  // As unsigned char a byte above 127 stays positive: 0xff becomes \377, where a negative int
  // would print more digits than an escape can have.
  for (unsigned char c : bytes) {
    std::snprintf(escape, sizeof escape, "\\%03o", c);
    format += escape;
  }
  return format;
}

// Only shell built-ins: a test may fake any tool, cat included.
std::string answerScript(const ToolAnswer& a) {
  std::string s;
  // A shell word cannot hold a NUL, so such output becomes printf's format itself. Other output is
  // an argument of %s, which leaves its percent signs and backslashes as they are.
  if (a.out.find('\0') != std::string::npos) {
    s += "printf '" + octalFormat(a.out) + "'; ";
  } else if (!a.out.empty()) {
    s += "printf '%s' " + shellQuoted(a.out) + "; ";
  }
  if (!a.err.empty()) s += "printf '%s' " + shellQuoted(a.err) + " >&2; ";
  return s + "exit " + std::to_string(a.status);
}

// Reads standard error into `err` until it holds `text` or ends.
void readUntil(int fd, const std::string& text, std::string& err) {
  char buf[4096];
  // The whole of `err` is searched after each read, so a text split over two reads is still found.
  // Bytes read beyond it stay in `err`.
  while (err.find(text) == std::string::npos) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return;
    err.append(buf, static_cast<size_t>(n));
  }
}

// The limits of a run, set in the child before it starts the program.
void limitChild(const RunOptions& o) {
  if (o.timeLimit.count() > 0) setpgid(0, 0);  // so that the whole run can be ended at once
#if !defined(__SANITIZE_ADDRESS__)
  if (o.memoryLimit > 0) {
    rlimit limit{o.memoryLimit, o.memoryLimit};
    setrlimit(RLIMIT_AS, &limit);
  }
#endif
}

// Runs argv with its streams on pipes: the child sets itself up and calls exec, while the parent
// writes the input, closes it, and then polls both outputs until each has ended. Reading the two
// together keeps the child from stalling on a full pipe that nobody empties.
RunResult spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                const std::string& input, const RunOptions& o) {
  int in[2], out[2], err[2];
  // The copies dup2 makes below do not inherit O_CLOEXEC, so the program keeps only descriptors 0,
  // 1 and 2 of these pipes. Were it to inherit the write end of its own input, it would never see
  // that input end.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
    throw std::runtime_error("pipe");
  }
  // Only the plug-in's ends: a pipe's two ends are opened files of their own.
  if (o.nonBlockingInput) fcntl(in[0], F_SETFL, O_NONBLOCK);
  if (o.nonBlockingOutput) fcntl(out[1], F_SETFL, O_NONBLOCK);
  // Closed before the fork, so that neither process holds a reading end by the time the program
  // writes.
  if (o.closedOutput) {
    close(out[0]);
    out[0] = -1;
  }
  // Made before forking: a readings server may be running beside this thread.
  std::vector<char*> cargv;
  for (const auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  // A plug-in that answers before it has read all of a long request closes its input early:
  // the write below must fail rather than end the test runner.
  signal(SIGPIPE, SIG_IGN);
  pid_t pid = fork();
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the default is put back for the program.
    signal(SIGPIPE, SIG_DFL);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!o.cwd.empty() && chdir(o.cwd.c_str()) != 0) _exit(127);
    for (const auto& name : o.unset) unsetenv(name.c_str());
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    limitChild(o);
    // Searches the PATH set just above, so the environment has to be ready first. It returns only
    // on failure; 127 is also what a shell reports for a command it cannot find.
    execvp(cargv[0], cargv.data());
    _exit(127);
  }
  if (o.timeLimit.count() > 0) setpgid(pid, pid);  // also here: the child may not be there yet
  const auto deadline = std::chrono::steady_clock::now() + o.timeLimit;
  // The parent must give up the child's ends: while it held a writing end itself, the reads below
  // would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  RunResult r;
  if (o.afterStart) {
    // What is read here goes into r.err, to which the loop below appends, so the log stays whole.
    readUntil(err[0], "Starting", r.err);
    o.afterStart();
  }
  if (o.nonBlockingInput) std::this_thread::sleep_for(std::chrono::seconds(1));
  // Write the request, then close: the plug-in must answer without waiting for more input.
  size_t off = 0;
  while (off < input.size()) {
    ssize_t n = write(in[1], input.data() + off, input.size() - off);
    // A program that has closed its input makes the write fail with EPIPE. The rest of the request
    // is dropped and the run goes on to collect the answer.
    if (n <= 0) break;
    off += static_cast<size_t>(n);
  }
  close(in[1]);
  if (o.nonBlockingOutput) std::this_thread::sleep_for(std::chrono::seconds(1));
  // poll passes over a negative descriptor. That covers an output closed from the start (out[0] is
  // -1) and a stream that has ended, whose entry is set to -1 below.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = o.closedOutput ? 1 : 2;
  char buf[65536];
  bool limited = o.timeLimit.count() > 0;
  while (open > 0) {
    using std::chrono::milliseconds;
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning with a timeout of 0. Past the
    // deadline the value is held at 0, because a negative timeout would wait for ever.
    auto left = std::chrono::ceil<milliseconds>(deadline - std::chrono::steady_clock::now());
    int ready = poll(fds, 2, limited ? static_cast<int>(std::max<int64_t>(left.count(), 0)) : -1);
    if (ready < 0) continue;
    // Only a run with a time limit gets here. The negative pid addresses the whole process group,
    // and the loop then goes on without a limit to collect what was written before the kill, up to
    // end of file.
    if (ready == 0) {
      kill(-pid, SIGKILL);
      limited = false;
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up is read as well: data may still be in the pipe, and only a read that returns 0
      // shows that it has been emptied.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal, as at the time limit, has no exit status and gives -1.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The ELF machine of a file, or 0 for a file that is no ELF executable.
uint16_t elfMachine(const std::string& path) {
  // The machine field takes two bytes at offset 18 of the ELF header, hence a head of 20 bytes. A
  // missing or shorter file fails the read and gives 0. The first byte is written in octal because
  // "\x7fE" would take the E as another hex digit.
  std::ifstream in(path, std::ios::binary);
  char head[20] = {};
  if (!in.read(head, sizeof head) || std::memcmp(head, "\177ELF", 4) != 0) return 0;
  uint16_t machine = 0;
  std::memcpy(&machine, head + 18, sizeof machine);
  return machine;
}

// The program and its arguments, after the emulator's words when the program is one of the
// plug-in's architecture that this machine cannot start itself.
std::vector<std::string> emulated(std::vector<std::string> argv) {
  // argv must not be empty. Its first word is opened as a path, not looked up on PATH, so a bare
  // command name normally gives 0 and stays as it is, like a script.
  if (emulator().empty() || elfMachine(argv.front()) != elfMachine(KELVANE_BINARY)) return argv;
  argv.insert(argv.begin(), emulator().begin(), emulator().end());
  return argv;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

const std::vector<std::string>& emulator() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> out;
    // Split at white space, so no word of the emulator's command can contain a blank. The list is
    // built once and lives to the end of the program, which keeps the returned reference valid.
    std::istringstream line{std::string(kelvane::emulation::kEmulator)};
    for (std::string word; line >> word;) out.push_back(word);
    return out;
  }();
  return words;
}

std::vector<std::string> pluginCommand() { return emulated({KELVANE_BINARY}); }

std::string pluginShellCommand() { return shellCommand({KELVANE_BINARY}); }

std::string shellCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const auto& word : emulated(argv)) line += (line.empty() ? "" : " ") + shellQuoted(word);
  return line;
}

std::optional<std::string> readingsUnavailable() {
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    if (emulator().empty()) return std::nullopt;
    const int fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      close(fd);
      return std::nullopt;
    }
    // Only a missing system call counts as a reason. After any other error, such as EPERM, the run
    // goes ahead and shows the failure itself.
    if (errno != ENOSYS) return std::nullopt;
    return "under the emulator (" + std::string(kelvane::emulation::kEmulator) +
           "): no fanotify_init, which serves a file's successive readings";
  }();
  return why;
}

RunResult runPlugin(const std::string& input, const RunOptions& options) {
  // Holds the fake tools, their logs and the served files. It is declared before `servers`, so it
  // outlives them even when spawn() throws.
  TempDir run;
  std::vector<std::string> argv =
      emulated({options.binary.empty() ? KELVANE_BINARY : options.binary});
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  std::map<std::string, std::string> env = options.env;
  if (!options.tools.empty()) {
    std::filesystem::create_directory(run.file("bin"));
    for (const auto& [name, tool] : options.tools) run.writeFakeTool("bin/" + name, tool);
    const char* inherited = std::getenv("PATH");
    // A PATH given in options.env wins over the inherited one. With neither, the bin directory
    // stands alone: a trailing colon would add an empty entry, which means the working directory.
    std::string path = env.contains("PATH") ? env["PATH"] : inherited ? inherited : "";
    env["PATH"] = run.file("bin") + (path.empty() ? "" : ":" + path);
  }

  std::vector<std::unique_ptr<readingsServer>> servers;
  if (!options.files.empty() || !options.readings.empty() || !options.disks.empty() ||
      options.privateNetwork) {
    std::map<std::string, std::string> files = options.files;
    // Each path with readings gets a file and a server of its own, named by the count so far:
    // reading0, reading1. The file then joins `files` like any fixture, replacing an entry for the
    // same path. A source that cannot be read throws before the program starts.
    for (const auto& [path, sources] : options.readings) {
      std::vector<std::string> contents;
      for (const auto& source : sources) contents.push_back(readFile(source));
      std::string file = run.file("reading" + std::to_string(servers.size()));
      servers.push_back(std::make_unique<readingsServer>(file, std::move(contents)));
      files[path] = file;
    }
    argv = namespacedCommand(run, argv, env, options.unset, files, options.disks,
                             options.privateNetwork);
    env.clear();  // the namespace's set-up hands it on to the plug-in alone
  }

  RunOptions spawning = options;
  if (argv.front() == "unshare") spawning.unset.clear();  // the set-up needs its PATH
  RunResult r = spawn(argv, env, input, spawning);
  servers.clear();
  // Each tool of the run gets an entry, an empty one if it was never called, so tests can use
  // at().
  for (const auto& [name, tool] : options.tools) r.calls[name] = run.calls("bin/" + name);
  return r;
}

RunResult runProgram(const std::vector<std::string>& argv, const std::string& input) {
  return spawn(argv, {}, input, {});
}

// Each check runs at most once per process and its result is kept. The network check is made only
// when asked for and when the mount check has passed; otherwise the first reason answers for both.
std::optional<std::string> privateNamespacesUnavailable(bool network) {
  static const auto check = [](bool withNetwork) -> std::optional<std::string> {
    if (geteuid() != 0)
      return "needs root: fixture files are laid over real paths in a private mount namespace";
    // What a run does first: a namespace of its own and a mount in it.
    TempDir target;
    std::vector<std::string> argv{"unshare", "-m"};
    if (withNetwork) argv.push_back("-n");
    argv.insert(argv.end(), {"--", "mount", "-t", "tmpfs", "kelvane-e2e", target.path()});
    RunResult r = spawn(argv, {}, "", {});
    if (r.status != 0) {
      std::string command;
      for (const auto& a : argv) command += (command.empty() ? "" : " ") + a;
      return "no private namespaces here: " + command + " ends with status " +
             std::to_string(r.status) + (r.err.empty() ? "" : ": " + r.err);
    }
    return std::nullopt;
  };
  static const std::optional<std::string> mountOnly = check(false);
  std::optional<std::string> why = mountOnly;
  if (network && !mountOnly) {
    static const std::optional<std::string> withNetwork = check(true);
    why = withNetwork;
  }
  return why;
}

void removeLeftDirectories(const std::filesystem::path& root) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
    // The owner's pid is parsed from the name: "kelvane-e2e-412-Ab3xYz" gives 412, while
    // "kelvane-e2e-other" has no digits and is left alone. Zero and negative numbers are passed
    // over because kill() would take them for process groups.
    std::string name = entry.path().filename();
    if (!name.starts_with("kelvane-e2e-")) continue;
    const char* pid = name.c_str() + std::strlen("kelvane-e2e-");
    char* end = nullptr;
    long owner = std::strtol(pid, &end, 10);
    if (end == pid || *end != '-' || owner <= 0) continue;
    // Signal 0 only asks whether the process exists. EPERM means that it does, under another user,
    // so ESRCH alone allows the removal.
    if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
    std::filesystem::remove_all(entry.path(), ec);
  }
}

bool skipsMustFail() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

TempDir::TempDir() {
  const auto root = std::filesystem::temp_directory_path();
  static std::once_flag cleaned;
  std::call_once(cleaned, removeLeftDirectories, root);
  // removeLeftDirectories() parses this form, so the prefix, the pid and the dash after it must
  // change in both places together. mkdtemp writes the final name over the X's in this string.
  std::string tmpl = (root / ("kelvane-e2e-" + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing, as a destructor must not
  // throw.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(file(name), std::ios::binary) << content;
}

void TempDir::writeExecutable(const std::string& name, const std::string& script) const {
  write(name, script);
  std::filesystem::permissions(file(name), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_exec);
}

// The script logs its argument list, looks it up in a case statement and falls through to the last
// answer. A directory in `name`, such as "bin" in "bin/ps", must exist already.
void TempDir::writeFakeTool(const std::string& name, const FakeTool& tool) const {
  std::string script = "#!/bin/sh\nprintf '%s\\n' \"$*\" >> " + shellQuoted(file(name + ".calls")) +
                       "\ncase \"$*\" in\n";
  for (const auto& [args, answer] : tool.byArgs) {
    // Quoting makes the pattern literal, so a * or ? in an argument list matches only itself. Each
    // answer ends in exit, so what follows esac runs only when no list matched.
    script += "  " + shellQuoted(args) + ") " + answerScript(answer) + " ;;\n";
  }
  script += "esac\n";
  script += tool.otherwise
                ? answerScript(*tool.otherwise)
                : "printf 'fake %s: no answer for: %s\\n' " +
                      shellQuoted(std::filesystem::path(name).filename()) + " \"$*\" >&2; exit 97";
  writeExecutable(name, script + "\n");
}

// A tool that was never called has no log, which reads as an empty list.
std::vector<std::string> TempDir::calls(const std::string& name) const {
  std::vector<std::string> lines;
  std::ifstream in(file(name + ".calls"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that cannot be opened gives "", unlike readFile(), which throws.
std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const std::string& name) { return std::string(KELVANE_FIXTURES) + "/" + name; }

std::string readFixture(const std::string& name) { return readFile(fixture(name)); }

// `dir` is compared with the text of each cwd link, so it must be the absolute path with symbolic
// links resolved, and must still exist: the link of a removed directory reads differently. Up to
// 50 waits of 100 ms give the processes about five seconds.
std::vector<int> survivorsWorkingIn(const std::string& dir) {
  auto carriers = [&] {
    std::vector<int> found;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
      std::string name = e.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // A zombie's working directory cannot be read: it is dead already.
      std::error_code ec;
      if (std::filesystem::read_symlink(e.path() / "cwd", ec) == dir) {
        found.push_back(std::stoi(name));
      }
    }
    return found;
  };
  std::vector<int> found = carriers();
  for (int tries = 0; !found.empty() && tries < 50; ++tries) {
    ::usleep(100 * 1000);
    found = carriers();
  }
  for (int pid : found) ::kill(pid, SIGKILL);
  return found;
}

std::string getRequest(const std::string& path, const std::string& transactionID) {
  std::string r = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n";
  if (!transactionID.empty()) r += "X-Request-Id: " + transactionID + "\r\n";
  return r + "\r\n";
}

// The head keeps the line end of its last header, so every header line ends in CRLF for the loop
// in answerProblems(). Without an empty line everything is head, which that function recognises by
// the equal sizes.
Answer splitAnswer(const std::string& out) {
  auto p = out.find("\r\n\r\n");
  if (p == std::string::npos) return {out, ""};
  return {out.substr(0, p + 2), out.substr(p + 4)};
}

std::string answerProblems(const RunResult& r, const std::string& transactionID) {
  std::string problems;
  auto problem = [&](const std::string& text) {
    problems += (problems.empty() ? "" : "; ") + text;
  };
  if (r.status != 0) problem("exit status " + std::to_string(r.status));
  // No regular expressions: a header line may be 64 KiB long.
  std::string statusLine;
  // "Connection: close" must follow the status line directly. It is matched as part of it and so
  // stays out of the sorting check below.
  for (const char* s : {"200 OK", "204 No Content", "404 Not Found", "500 Internal Server Error"}) {
    std::string line = std::string("HTTP/1.1 ") + s + "\r\nConnection: close\r\n";
    if (r.out.starts_with(line)) statusLine = line;
  }
  if (statusLine.empty()) {
    problem("no status line: " + r.out.substr(0, 80));
    return problems;
  }
  Answer a = splitAnswer(r.out);
  if (a.head.size() == r.out.size()) problem("no end of the header block");
  std::map<std::string, std::string> fields;
  std::string previous;
  std::string head = a.head.substr(statusLine.size());
  for (size_t at = 0, end; (end = head.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::string line = head.substr(at, end - at);
    size_t colon = line.find(": ");
    std::string name = line.substr(0, colon);
    // The line was cut at the first CRLF, so a CR or LF still in it is a stray one.
    if (colon == std::string::npos || name.empty() ||
        name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
            std::string::npos ||
        line.find_first_of("\r\n") != std::string::npos) {
      problem("header line \"" + line.substr(0, 80) + "\"");
      continue;
    }
    if (name < previous) problem("header " + name + " out of order");
    if (fields.contains(name)) problem("header " + name + " twice");
    fields[name] = line.substr(colon + 2);
    previous = name;
  }
  // A missing header reads as "", which is what a request without a transaction id expects.
  if (fields["X-Request-Id"] != transactionID) {
    problem("X-Request-Id \"" + fields["X-Request-Id"].substr(0, 80) + "\"");
  }
  if (r.out.find("Connection: close\r\n", statusLine.size()) != std::string::npos) {
    problem("a second answer");
  }
  // "HTTP/1.1 " is nine characters long, so the code is at 9 to 11.
  std::string code = statusLine.substr(9, 3);
  if (code == "404" || code == "500") {
    if (fields["Kavrin-Plugin-Error-Code"].empty()) problem("no error code");
    if (fields["Content-Type"] != "text/plain") problem("error answer not text/plain");
    if (a.body.empty()) problem("error answer without text");
  } else if (code == "204") {
    if (!a.body.empty()) problem("a body in a 204 answer");
  } else if (fields["Content-Type"] == "text/json" &&
             !nlohmann::json::accept(a.body.begin(), a.body.end())) {
    problem("body is not JSON: " + a.body.substr(0, 80));
  }
  return problems;
}

std::string maskTimes(const std::string& text) {
  // A fraction of one to nine digits is masked with the rest; a stamp with ten stays as it is.
  static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,9})?Z)");
  return std::regex_replace(text, time, kTimePlaceholder);
}

}  // namespace kelvane::e2e
