// Idle processes for the big-endpoint benchmark: forks N children that sleep until this program
// ends (each dies with it), writes "ready" once all are there, and ends when its standard input
// closes. Forked, not started anew: they share this program's pages, so even 30,000 cost little
// memory.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  long n = std::strtol(argv[1], nullptr, 10);
  pid_t self = getpid();
  for (long i = 0; i < n; ++i) {
    pid_t pid = fork();
    if (pid < 0) {
      std::perror("fork");
      return 2;
    }
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != self) _exit(0);
      for (;;) pause();
    }
  }
  std::puts("ready");
  std::fflush(stdout);
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
  return 0;
}
