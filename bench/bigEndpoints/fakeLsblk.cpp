// A stand-in for lsblk in the big-endpoint benchmark: prints the file lsblk.devices beside it for
// the device list (the arguments name MAJ:MIN) and lsblk.fstypes for the file-system list. Its
// files lie beside it, since the plug-in hands its programs no variables of the caller's. Plain
// system calls, so that it costs what a small program costs.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool devices = false;
  for (int i = 1; i < argc; ++i) devices = devices || std::strstr(argv[i], "MAJ:MIN") != nullptr;
  char self[PATH_MAX];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return 1;
  std::string exe(self, static_cast<size_t>(len));
  std::string path =
      exe.substr(0, exe.rfind('/')) + (devices ? "/lsblk.devices" : "/lsblk.fstypes");
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    if (write(STDOUT_FILENO, buf, static_cast<size_t>(n)) != n) return 2;
  }
  close(fd);
  return 0;
}
