#pragma once
// What the command line asks for. The plug-in action is by far the most frequent run, so the
// arguments are read by hand: no parser set-up, no streams and no build metadata on its path.
#include <string>
#include <vector>

namespace kelvane::app {

struct CommandLine {
  enum class Action { Run, Help, VersionFlag, VersionCommand, Usage };
  Action action = Action::Run;
  // Run: the arguments left after the flags, handed to the plug-in action.
  std::vector<std::string> rest;
  // Usage: what was wrong.
  std::string problem;
};

// Reads the arguments after the program path: the flags -h/--help and -v/--version anywhere
// before "--", the commands "Version" and "help"/"h" when they are the first other argument.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace kelvane::app
