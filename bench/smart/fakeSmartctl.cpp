// A stand-in for smartctl in the whole-process benchmark: prints the fixture that matches its
// first option ("-i" identification, "-A" attributes) and prints nothing for "-A -q silent".
// Plain system calls, so that it costs as little as a program can and the plug-in's own share
// shows. Its settings lie beside it, since the plug-in hands its programs no variables of the
// caller's: the file smartctl.settings holds the fixture directory on its first line and, on
// an optional second, a delay in milliseconds it waits first, as a drive that takes its time.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string readAll(const std::string& path) {
  std::string text;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  char self[PATH_MAX];
  ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0 || argc < 3) return 1;
  std::string exe(self, static_cast<size_t>(len));
  std::string settings = readAll(exe.substr(0, exe.rfind('/')) + "/smartctl.settings");
  size_t eol = settings.find('\n');
  std::string dir = settings.substr(0, eol);
  if (dir.empty()) return 1;
  if (eol != std::string::npos) {
    usleep(static_cast<useconds_t>(std::strtoul(settings.c_str() + eol + 1, nullptr, 10) * 1000));
  }
  std::string option = argv[1];
  if (option == "-A" && std::strcmp(argv[2], "-q") == 0) return 0;
  const char* name = option == "-i"   ? "smartctl-i-sata.txt"
                     : option == "-A" ? "smartctl-A-sata.txt"
                                      : nullptr;
  if (!name) return 1;
  int fd = open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  char buf[8192];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    if (write(STDOUT_FILENO, buf, n) != n) return 2;
  }
  close(fd);
  return 0;
}
