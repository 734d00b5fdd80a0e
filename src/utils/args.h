#pragma once
// The process's command-line arguments, recorded once by the entry point.
#include <string>
#include <vector>

namespace kelvane::utils {

void SetProcessArgs(int argc, char** argv);
// The arguments, position 0 being the invocation path; read from /proc/self/cmdline when the
// entry point did not record them (tests).
const std::vector<std::string>& ProcessArgs();
// Last path element of argument 0.
const std::string& ProcessName();
// Directory part of argument 0 ("." when it has none).
const std::string& InvocationDir();

}  // namespace kelvane::utils
