#pragma once
// Running a program as a child process with both output streams captured. Every command of
// the package goes through one swappable constructor, so tests can hand out canned output.
#include <functional>
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::env {

struct CommandOutput {
  std::string Stdout;
  std::string Stderr;
  // Null when the program ran and exited with status 0; otherwise why not: it could not be
  // started, "exit status N", or the signal that ended it.
  Error Err;
};

using CommandRunner =
    std::function<CommandOutput(const std::string& name, const std::vector<std::string>& args)>;

// Starts the program (a name without "/" is looked up in the search path) with the plug-in's
// environment and working directory, standard input from /dev/null and no other inherited
// descriptor; reads both outputs whole and waits for the child to end.
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args);

// Replaces the command constructor for the whole process; ResetCommandRunner brings back
// RunProcess.
void SetCommandRunner(CommandRunner runner);
void ResetCommandRunner();

// Swaps the command constructor for one scope.
class ScopedCommandRunner {
 public:
  explicit ScopedCommandRunner(CommandRunner runner) { SetCommandRunner(std::move(runner)); }
  ~ScopedCommandRunner() { ResetCommandRunner(); }
  ScopedCommandRunner(const ScopedCommandRunner&) = delete;
  ScopedCommandRunner& operator=(const ScopedCommandRunner&) = delete;
};

// Runs a command through the current constructor.
CommandOutput runCommand(const std::string& name, const std::vector<std::string>& args);

// Why a run counts as failed, or null: any standard output makes it a success; else any
// standard error is the failure, unchanged; else the run's own outcome.
Error captureError(const CommandOutput& out);

}  // namespace kelvane::env
