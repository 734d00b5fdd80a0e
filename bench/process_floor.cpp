// The floor of the process route: the least a program can do for the same answer. One ps run,
// then per process one directory count of its fd directory and one read of its private-memory
// totals, and one line of figures out; no parsing layers, records or JSON.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern char** environ;

namespace {

// Returns everything ps prints, or an empty string when the pipe or the spawn fails; main then
// prints nothing.
std::string runPs() {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The duplicate at descriptor 1 does not inherit close-on-exec, so ps keeps its output while the
  // original pipe ends close.
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  char* argv[] = {const_cast<char*>("ps"),
                  const_cast<char*>("-eo"),
                  const_cast<char*>("pid,pcpu,nlwp,rss,vsize,command"),
                  const_cast<char*>("--sort"),
                  const_cast<char*>("-pcpu"),
                  nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, "ps", &fa, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end must go before the read loop, which would otherwise never see end of
  // file.
  close(out[1]);
  std::string text;
  char buf[65536];
  for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  close(out[0]);
  // Waiting comes after the pipe is drained; the other way round, ps could block on a full pipe
  // while this process waits for it.
  if (rc == 0) waitpid(pid, nullptr, 0);
  return text;
}

long countEntries(const char* dir) {
  DIR* d = opendir(dir);
  // A directory that cannot be opened, such as that of a process that has ended, counts as 0.
  if (!d) return 0;
  long n = 0;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) ++n;
  }
  closedir(d);
  return n;
}

int64_t privateBytes(const std::string& pid) {
  std::string path = "/proc/" + pid + "/smaps_rollup";
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Without the rollup, the per-mapping file serves: the loop below adds up every matching line,
  // so both forms work.
  if (fd < 0) fd = open(("/proc/" + pid + "/smaps").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::string text;
  char buf[16384];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, n);
  close(fd);
  int64_t sum = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        line.substr(0, colon).find("Private") != std::string_view::npos && line.ends_with(" kB")) {
      // strtoll skips the blanks and stops before the unit. Private_Clean of 12 kB and
      // Private_Dirty of 8 kB add up to 20480 bytes.
      sum += std::strtoll(line.data() + colon + 1, nullptr, 10) * 1024;
    }
    at = end + 1;
  }
  return sum;
}

}  // namespace

int main() {
  // ps lists itself but has ended by now, so its own row normally shows zeros.
  std::string ps = runPs();
  std::string out;
  size_t at = ps.find('\n');  // past the heading
  while (at != std::string::npos && at + 1 < ps.size()) {
    size_t start = ps.find_first_not_of(' ', at + 1);
    at = ps.find('\n', at + 1);
    // On an empty line the first non-blank is the newline itself, so start equals at. A last line
    // without a newline leaves at as npos and is still handled.
    if (start == std::string::npos || start >= at) continue;
    std::string pid = ps.substr(start, ps.find(' ', start) - start);
    std::string fdDir = "/proc/" + pid + "/fd";
    out += pid + " " + std::to_string(countEntries(fdDir.c_str())) + " " +
           std::to_string(privateBytes(pid)) + "\n";
  }
  fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
