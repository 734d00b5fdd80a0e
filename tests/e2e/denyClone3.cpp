// Runs a program with every clone3 call refused by EPERM (see support/refuseClone3.h); the
// refusal is inherited by the program and by everything it starts.
//   kelvane_deny_clone3 PROGRAM [ARGUMENT...]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/refuseClone3.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  if (!kelvane::testing::RefuseClone3()) {
    std::fprintf(stderr, "%s: seccomp: %s\n", argv[0], std::strerror(errno));
    return 2;
  }
  execvp(argv[1], argv + 1);
  std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], std::strerror(errno));
  return 127;
}
