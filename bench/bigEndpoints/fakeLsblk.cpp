// A stand-in for lsblk in the big-endpoint benchmark: prints the file BENCH_LSBLK_DEVICES for the
// device list (the arguments name MAJ:MIN) and BENCH_LSBLK_FSTYPES for the file-system list.
// Plain system calls, so that it costs what a small program costs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  bool devices = false;
  for (int i = 1; i < argc; ++i) devices = devices || std::strstr(argv[i], "MAJ:MIN") != nullptr;
  const char* path = std::getenv(devices ? "BENCH_LSBLK_DEVICES" : "BENCH_LSBLK_FSTYPES");
  if (!path) return 1;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    if (write(STDOUT_FILENO, buf, static_cast<size_t>(n)) != n) return 2;
  }
  close(fd);
  return 0;
}
