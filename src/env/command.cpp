#include "env/command.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <mutex>
#include <set>
#include <vector>

#include "env/childEnvironment.h"
#include "exception/osError.h"

namespace kelvane::env {
namespace {

using clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int64_t kDefaultTimeoutSeconds = 30;
std::atomic<int64_t> timeoutSeconds{kDefaultTimeoutSeconds};

// The process groups of the runs going on, so that the process can end them on its way out.
struct runningGroups {
  std::mutex mu;
  std::set<pid_t> groups;
  bool closed = false;
};

runningGroups& running() {
  static runningGroups r;
  return r;
}

class fdCloser {
 public:
  explicit fdCloser(int fd = -1) : fd_(fd) {}
  ~fdCloser() { reset(); }
  fdCloser(const fdCloser&) = delete;
  fdCloser& operator=(const fdCloser&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A close-on-exec pipe whose ends lie above the standard descriptors, so that the child's
// redirections onto 0, 1 and 2 never hit one of them even when the plug-in's own standard
// streams are closed.
bool makePipe(fdCloser& readEnd, fdCloser& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.reset(fds[0]);
  writeEnd.reset(fds[1]);
  for (fdCloser* end : {&readEnd, &writeEnd}) {
    if (end->get() > 2) continue;
    int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, 3);
    if (moved < 0) return false;
    end->reset(moved);
  }
  return true;
}

struct spawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  spawnSetup(int outFd, int errFd) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // Descriptors opened without close-on-exec (by a library, another thread) stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A group of its own: whatever the program starts can be ended with it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~spawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
};

// The same start as posix_spawn with spawnSetup's actions, by fork and exec. The C library's
// posix_spawn starts its child with clone3 and takes the older call only where the kernel
// lacks clone3 (ENOSYS); a container's security profile that refuses clone3 with EPERM leaves
// it failing, while fork still works. Between fork and exec the child makes async-signal-safe
// calls only; an exec failure comes back over a close-on-exec pipe, as posix_spawn returns it.
int spawnByFork(pid_t& pid, const std::string& program, int outFd, int errFd, char* const argv[],
                char* const envp[]) {
  const int openMax = static_cast<int>(std::clamp<long>(::sysconf(_SC_OPEN_MAX), 1024, 1 << 16));
  fdCloser reportRead, reportWrite;
  if (!makePipe(reportRead, reportWrite)) return errno;
  sigset_t all, before;
  sigfillset(&all);
  // No handler may run in the child before its mask is set.
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  pid_t forked = ::_Fork();
  if (forked == 0) {
    int err = 0;
    ::setpgid(0, 0);
    for (int sig : {SIGPIPE, SIGXFSZ}) ::signal(sig, SIG_DFL);
    int in = ::open("/dev/null", O_RDONLY);
    if (in < 0 || (in != 0 && (::dup2(in, 0) < 0 || ::close(in) < 0)) || ::dup2(outFd, 1) < 0 ||
        ::dup2(errFd, 2) < 0) {
      err = errno;
    } else {
      // Every other descriptor goes at exec, the report pipe with the rest; kernels before 5.11
      // mark them one by one.
      if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        for (int fd = 3; fd < openMax; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execve(program.c_str(), argv, envp);
      err = errno;
    }
    while (::write(reportWrite.get(), &err, sizeof err) < 0 && errno == EINTR) {
    }
    ::_exit(127);
  }
  int forkErr = errno;
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (forked < 0) return forkErr;
  reportWrite.reset();
  int err = 0;
  ssize_t got;
  while ((got = ::read(reportRead.get(), &err, sizeof err)) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof err)) {
    int status;
    while (::waitpid(forked, &status, 0) < 0 && errno == EINTR) {
    }
    return err;
  }
  pid = forked;
  return 0;
}

Error startError(const std::string& name, int err) {
  if (err == ENOENT && name.find('/') == std::string::npos) {
    return errors::New("cannot start \"" + name + "\": no such program in the search path");
  }
  return errors::New("cannot start \"" + name + "\": " + errors::OSErrorTextLower(err));
}

std::string durationText(milliseconds d) {
  return d.count() % 1000 == 0 ? std::to_string(d.count() / 1000) + " s"
                               : std::to_string(d.count()) + " ms";
}

std::string sizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB"
                           : std::to_string(bytes) + " bytes";
}

// A started child, its process group (led by it, so the group id is its process id) registered
// while it lives. It is not reaped before the group has been signalled for the last time: an
// unreaped child keeps its id, so the signal cannot reach a stranger that inherited it.
class child {
 public:
  explicit child(pid_t pid)
      : pid_(pid), pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
  ~child() {
    if (pidfd_ >= 0) ::close(pidfd_);
    auto& r = running();
    std::lock_guard lock(r.mu);
    r.groups.erase(pid_);
  }
  child(const child&) = delete;
  child& operator=(const child&) = delete;

  // Readable once the child has exited; -1 where the kernel has no process descriptors, and
  // then exits are noticed by a short tick.
  int exitFd() const { return pidfd_; }

  bool exited() const {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  bool waitExit(clock::time_point until) const {
    for (;;) {
      if (exited()) return true;
      auto left = std::chrono::ceil<milliseconds>(until - clock::now()).count();
      if (left <= 0) return false;
      pollfd p{pidfd_, POLLIN, 0};
      ::poll(&p, pidfd_ >= 0 ? 1 : 0, static_cast<int>(std::min<int64_t>(left, kTickMs)));
    }
  }

  void signalGroup(int sig) const { ::kill(-pid_, sig); }

  int reap() const {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

  static constexpr int64_t kTickMs = 10;

 private:
  pid_t pid_;
  int pidfd_;
};

// How the child ended, as the run's error: null for exit status 0.
void recordStatus(int status, CommandOutput& res) {
  if (WIFEXITED(status)) {
    res.ExitStatus = WEXITSTATUS(status);
    if (res.ExitStatus != 0) res.Err = errors::New("exit status " + std::to_string(res.ExitStatus));
    return;
  }
  res.Err = WIFSIGNALED(status) ? errors::New("signal: " + std::to_string(WTERMSIG(status)))
                                : errors::New("wait status " + std::to_string(status));
}

enum class readOutcome { data, end, full };

// One read into the sink, never past the bound: a stream already at its bound is probed for
// one more byte, which tells its end from an overflow without storing anything.
readOutcome readSome(int fd, std::string& sink, size_t bound) {
  constexpr size_t kChunk = 64 * 1024;
  size_t room = bound - sink.size();
  ssize_t n = 0;
  if (room == 0) {
    char probe;
    n = ::read(fd, &probe, 1);
    if (n > 0) return readOutcome::full;
  } else {
    size_t want = std::min(room, kChunk);
    size_t had = sink.size();
    sink.resize_and_overwrite(had + want, [&](char* p, size_t) {
      n = ::read(fd, p + had, want);
      return had + static_cast<size_t>(std::max<ssize_t>(n, 0));
    });
  }
  if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN))) return readOutcome::data;
  return readOutcome::end;
}

// One read handed straight to the sink through the run's one buffer: a streamed output is never
// held.
readOutcome readToSink(int fd, std::string& buffer, const OutputSink& sink) {
  buffer.resize(64 * 1024);
  ssize_t n = ::read(fd, buffer.data(), buffer.size());
  if (n > 0) {
    sink(std::string_view(buffer.data(), static_cast<size_t>(n)));
    return readOutcome::data;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return readOutcome::data;
  return readOutcome::end;
}

// Reads what the pipes hold now, without waiting for more.
Error drain(pollfd (&fds)[3], std::string* (&sinks)[2], std::string& passing,
            const OutputSink& onOutput, const std::string& name, size_t bound) {
  for (int i = 0; i < 2; ++i) {
    while (fds[i].fd >= 0) {
      pollfd p{fds[i].fd, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0) break;
      readOutcome got = i == 0 && onOutput ? readToSink(fds[i].fd, passing, onOutput)
                                           : readSome(fds[i].fd, *sinks[i], bound);
      if (got == readOutcome::end) fds[i].fd = -1;
      if (got == readOutcome::full)
        return errors::New(name + ": output larger than " + sizeText(bound));
    }
  }
  return nullptr;
}

RunLimits configuredLimits() { return RunLimits{.timeout = CommandTimeout()}; }

}  // namespace

void SetCommandTimeout(int64_t seconds) {
  timeoutSeconds = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

std::chrono::seconds CommandTimeout() { return std::chrono::seconds(timeoutSeconds.load()); }

CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args) {
  return RunProcess(name, args, configuredLimits(), nullptr);
}

CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const RunLimits& limits) {
  return RunProcess(name, args, limits, nullptr);
}

CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const OutputSink& onOutput) {
  return RunProcess(name, args, configuredLimits(), onOutput);
}

CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const RunLimits& limits, const OutputSink& onOutput) {
  const auto deadline = clock::now() + limits.timeout;
  CommandOutput res;
  res.ExitStatus = -1;
  fdCloser outRead, outWrite, errRead, errWrite;
  if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) {
    res.Err = errors::New("pipe: " + errors::OSErrorTextLower(errno));
    return res;
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(name.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc;
  {
    // Registered before anyone can end the process, so no group escapes EndRunningCommands.
    auto& r = running();
    std::lock_guard lock(r.mu);
    if (r.closed) {
      res.Err = errors::New("cannot start \"" + name + "\": the plug-in is ending");
      return res;
    }
    const SpawnEnvironment& childEnv = processChildEnvironment();
    auto program = resolveProgram(name, childEnv.env.search.dirs);
    spawnSetup setup(outWrite.get(), errWrite.get());
    rc = program ? ::posix_spawn(&pid, program->c_str(), &setup.actions, &setup.attr, argv.data(),
                                 childEnv.envp.data())
                 : ENOENT;
    if (rc == EPERM) {
      rc = spawnByFork(pid, *program, outWrite.get(), errWrite.get(), argv.data(),
                       childEnv.envp.data());
    }
    if (rc == 0) r.groups.insert(pid);
  }
  // Only the child may keep the write ends, or the reads below would never see the end.
  outWrite.reset();
  errWrite.reset();
  if (rc != 0) {
    res.Err = startError(name, rc);
    res.NotFound = rc == ENOENT;
    return res;
  }
  child run(pid);

  // Both pipes are read side by side, so a child that fills one while the other is being read
  // never blocks. A program that has exited is read until its output ends, for a grace at most:
  // what it left running may hold the pipes open for as long as it lives.
  pollfd fds[3] = {{outRead.get(), POLLIN, 0}, {errRead.get(), POLLIN, 0}, {-1, POLLIN, 0}};
  std::string* sinks[2] = {&res.Stdout, &res.Stderr};
  bool exited = false;
  auto until = deadline;
  Error stopped;
  std::string passing;  // what a streamed output passes through on its way to onOutput
  while (!stopped && (fds[0].fd >= 0 || fds[1].fd >= 0 || !exited)) {
    auto left = std::chrono::ceil<milliseconds>(until - clock::now()).count();
    if (left <= 0) break;
    fds[2].fd = exited ? -1 : run.exitFd();
    if (!exited && run.exitFd() < 0) left = std::min(left, child::kTickMs);
    if (::poll(fds, 3, static_cast<int>(std::min<int64_t>(left, INT_MAX))) < 0 && errno != EINTR) {
      stopped = errors::New(name + ": poll: " + errors::OSErrorTextLower(errno));
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      readOutcome got = i == 0 && onOutput ? readToSink(fds[i].fd, passing, onOutput)
                                           : readSome(fds[i].fd, *sinks[i], limits.maxOutput);
      if (got == readOutcome::end) fds[i].fd = -1;
      if (got == readOutcome::full) {
        stopped = errors::New(name + ": output larger than " + sizeText(limits.maxOutput));
      }
    }
    if (!exited && (run.exitFd() < 0 || fds[2].revents != 0)) {
      exited = run.exited();
      if (exited) until = std::min(deadline, clock::now() + limits.grace);
    }
  }
  if (!stopped && exited && (fds[0].fd >= 0 || fds[1].fd >= 0)) {
    // Its leftovers still hold the output past the grace: they end now, and what is in the
    // pipes counts.
    run.signalGroup(SIGKILL);
    stopped = drain(fds, sinks, passing, onOutput, name, limits.maxOutput);
  }
  if (!stopped && !exited) {
    stopped = errors::New(name + ": no answer within " + durationText(limits.timeout));
    res.TimedOut = true;
  }
  outRead.reset();
  errRead.reset();

  // The whole group ends here, the program and whatever it left running. One that cannot die
  // (asleep in the kernel on a dead mount) is left behind rather than waited for.
  if (!exited) {
    run.signalGroup(SIGTERM);
    exited = run.waitExit(clock::now() + limits.grace);
  }
  run.signalGroup(SIGKILL);
  if (!exited) exited = run.waitExit(clock::now() + limits.grace);
  int status = exited ? run.reap() : 0;

  if (stopped) {
    res.Stdout = std::string();
    res.Stderr = std::string();
    res.Err = stopped;
    res.Dropped = true;
    return res;
  }
  recordStatus(status, res);
  return res;
}

void EndRunningCommands() {
  auto& r = running();
  std::lock_guard lock(r.mu);
  r.closed = true;
  for (pid_t group : r.groups) ::kill(-group, SIGKILL);
}

}  // namespace kelvane::env
