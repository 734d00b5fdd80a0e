#include "env/command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "exception/osError.h"

extern char** environ;

namespace kelvane::env {
namespace {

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
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~spawnSetup() {
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
  }
};

Error startError(const std::string& name, int err) {
  if (err == ENOENT && name.find('/') == std::string::npos) {
    return errors::New("cannot start \"" + name + "\": no such program in the search path");
  }
  return errors::New("cannot start \"" + name + "\": " + errors::OSErrorTextLower(err));
}

// Reads both pipes to their end side by side, so a child that fills one while the other is
// being read never blocks.
void drain(fdCloser& out, fdCloser& err, CommandOutput& res) {
  pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
  fdCloser* owners[2] = {&out, &err};
  std::string* sinks[2] = {&res.Stdout, &res.Stderr};
  int live = 2;
  char buf[64 * 1024];
  while (live > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;  // the caller closes the pipes, so the child cannot block on them
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      } else {
        owners[i]->reset();
        fds[i].fd = -1;
        --live;
      }
    }
  }
}

// Waits for the child and records how it ended.
void waitFor(pid_t pid, CommandOutput& res) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      res.Err = errors::New("wait: " + errors::OSErrorTextLower(errno));
      return;
    }
  }
  if (WIFEXITED(status)) {
    res.ExitStatus = WEXITSTATUS(status);
    if (res.ExitStatus != 0) res.Err = errors::New("exit status " + std::to_string(res.ExitStatus));
    return;
  }
  res.Err = WIFSIGNALED(status) ? errors::New("signal: " + std::to_string(WTERMSIG(status)))
                                : errors::New("wait status " + std::to_string(status));
}

}  // namespace

CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args) {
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
    spawnSetup setup(outWrite.get(), errWrite.get());
    rc = ::posix_spawnp(&pid, name.c_str(), &setup.actions, &setup.attr, argv.data(), environ);
  }
  // Only the child may keep the write ends, or the reads below would never see the end.
  outWrite.reset();
  errWrite.reset();
  if (rc != 0) {
    res.Err = startError(name, rc);
    return res;
  }
  drain(outRead, errRead, res);
  outRead.reset();
  errRead.reset();
  waitFor(pid, res);
  return res;
}

}  // namespace kelvane::env
