#pragma once
// Running a program as a child process with both output streams captured, under a deadline and
// an output bound, so that a tool that hangs or floods costs its limit and nothing more.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "env/env.h"

namespace kelvane::env {

struct RunLimits {
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  // For each of the two streams.
  size_t maxOutput = size_t{64} << 20;
  // Between SIGTERM and SIGKILL, after SIGKILL before a child that cannot die is left, and after
  // the program exited before what it left running loses the output it still holds.
  std::chrono::milliseconds grace{std::chrono::seconds(1)};
};

// The timeout of every later run (the configuration's; 30 s until set). Not positive: 30 s.
void SetCommandTimeout(int64_t seconds);
std::chrono::seconds CommandTimeout();

// Starts the program (a name without "/" is looked up in the trusted search path) in a process
// group of its own, with the child environment (env/childEnvironment.h) and the plug-in's
// working directory, standard input from /dev/null and no other inherited descriptor, and reads
// both outputs until their end or the deadline.
// Past the deadline, or past the output bound, the group is ended and the run fails with an
// error naming the program and the limit, its output dropped. A program that exited in time
// is judged by its exit status and what it wrote, its output read until it closes or for the
// grace after the exit; the group is ended all the same, so nothing it left behind outlives
// the run.
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args);
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const RunLimits& limits);
// As RunProcess, but standard output goes to onOutput as it arrives, never bounded and never
// kept; a run past its deadline is Dropped all the same.
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const OutputSink& onOutput);
CommandOutput RunProcess(const std::string& name, const std::vector<std::string>& args,
                         const RunLimits& limits, const OutputSink& onOutput);

// Kills the process groups of every run still going, and refuses new runs: called once, just
// before the process ends with collectors possibly still running.
void EndRunningCommands();

}  // namespace kelvane::env
