#pragma once
// What the command line asks for. The plug-in action is by far the most frequent run, so the
// arguments are read by hand: no parser set-up, no streams and no build metadata on its path.
#include <optional>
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
  // Run: the path of --request, whose GET request the plug-in makes instead of reading one.
  std::optional<std::string> requestPath;
};

// Reads the arguments after the program path: the flags -h/--help, -v/--version and
// --request PATH (or --request=PATH) anywhere before "--", the commands "Version" and "help"/"h"
// when they are the first other argument.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The GET request for path that --request answers, as an agent would write it.
std::string RequestFor(const std::string& path, const std::string& transactionID);

}  // namespace kelvane::app
