/*
 * Sorts the arguments in one pass into flags, a command, leftovers and unexpected words, and
 * decides only after the loop. Precedence therefore does not depend on argument order: help, then
 * a usage problem, the version flag, the Version command and finally the plug-in action.
 */
#include "app/commandLine.h"

namespace kelvane::app {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  bool flagsEnded = false;
  bool helpFlag = false;
  bool versionFlag = false;
  std::string command;
  std::vector<std::string> rest;
  std::vector<std::string> unexpected;
  for (const std::string& a : args) {
    if (!flagsEnded && a == "--") {
      flagsEnded = true;
    } else if (!flagsEnded && a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it counts as an ordinary argument.
      if (a == "-h" || a == "--help") {
        helpFlag = true;
      } else if (a == "-v" || a == "--version") {
        versionFlag = true;
      } else {
        unexpected.push_back(a);
      }
    } else if (command.empty() && rest.empty() && (a == "Version" || a == "help" || a == "h")) {
      // Only the first ordinary argument can be a command: "a.json Version" leaves both words in
      // rest.
      command = a;
    } else if (command == "Version") {
      unexpected.push_back(a);  // help alone may name the command it is asked about
    } else if (command.empty()) {
      rest.push_back(a);
    }
  }

  using Action = CommandLine::Action;
  // Help wins over problems, so "--bogus --help" shows the help.
  if (helpFlag || command == "help" || command == "h") return {Action::Help, {}, {}};
  if (!unexpected.empty()) {
    std::string problem = unexpected.size() == 1 ? "The following argument was not expected:"
                                                 : "The following arguments were not expected:";
    for (const std::string& a : unexpected) problem += " " + a;
    return {Action::Usage, {}, problem};
  }
  if (versionFlag) return {Action::VersionFlag, {}, {}};
  if (command == "Version") return {Action::VersionCommand, {}, {}};
  return {Action::Run, rest, {}};
}

}  // namespace kelvane::app
