// A stand-in for smartctl in the whole-process benchmark: prints the fixture that matches its
// first option from the directory SMARTCTL_FIXTURES ("-i" identification, "-A" attributes) and
// prints nothing for "-A -q silent". Plain system calls, so that it costs as little as a program
// can and the plug-in's own share shows. With SMARTCTL_DELAY_MS it first waits that long, as a
// drive that takes its time to answer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* dir = std::getenv("SMARTCTL_FIXTURES");
  if (!dir || argc < 3) return 1;
  if (const char* delay = std::getenv("SMARTCTL_DELAY_MS")) {
    usleep(static_cast<useconds_t>(std::strtoul(delay, nullptr, 10) * 1000));
  }
  std::string option = argv[1];
  if (option == "-A" && std::strcmp(argv[2], "-q") == 0) return 0;
  const char* name = option == "-i"   ? "smartctl-i-sata.txt"
                     : option == "-A" ? "smartctl-A-sata.txt"
                                      : nullptr;
  if (!name) return 1;
  int fd = open((std::string(dir) + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 2;
  char buf[8192];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    if (write(STDOUT_FILENO, buf, n) != n) return 2;
  }
  close(fd);
  return 0;
}
