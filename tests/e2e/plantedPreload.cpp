// What an LD_PRELOAD in the agent's environment would run: loaded into a program, it appends
// that program's path to "planted-library-ran" in the working directory.
#include <fcntl.h>
#include <unistd.h>

namespace {

[[gnu::constructor]] void markTheProgram() {
  char exe[4096];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n < 0) return;
  exe[n++] = '\n';
  int fd = ::open("planted-library-ran", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, exe, static_cast<size_t>(n)) < 0) {
  }
  ::close(fd);
}

}  // namespace
