#pragma once
// Running a program as a child process with both output streams captured.
#include <string>
#include <vector>

#include "env/env.h"

namespace kelvane::env {

// Starts the program (a name without "/" is looked up in the search path) with the plug-in's
// environment and working directory, standard input from /dev/null and no other inherited
// descriptor; reads both outputs whole and waits for the child to end.
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args);

}  // namespace kelvane::env
