#pragma once
// The collectors' one way to the operating system: files, programs, directory entry counts,
// environment variables, waiting and the program's own directory. Tests replace the primitives;
// the operations built on them behave the same over every Env.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exception/error.h"
#include "utils/stream.h"

namespace kelvane::env {

struct [[nodiscard]] CommandOutput {
  std::string Stdout;
  std::string Stderr;
  // The program's exit status; -1 when it could not start or a signal ended it.
  int ExitStatus = 0;
  // Null exactly when the program ran and exited with status 0; otherwise why not: it could not
  // be started, "exit status N", or the signal that ended it.
  Error Err;
  // It was still running at its deadline and was ended.
  bool TimedOut = false;
  // It could not start: no such program (in the search path, for a name without "/").
  bool NotFound = false;
  // The run was ended before its time (its deadline, its output bound) and what it wrote was
  // dropped; Err says why.
  bool Dropped = false;
};

// Takes a program's standard output piece by piece, as it arrives.
using OutputSink = std::function<void(std::string_view piece)>;

class Env {
 public:
  virtual ~Env();

  // Runs the program (a name without "/" is looked up in the search path) directly, without a
  // shell, standard input from /dev/null; both outputs captured whole.
  virtual CommandOutput RunCommand(const std::string& name,
                                   const std::vector<std::string>& args) = 0;

  // As RunCommand, but standard output goes to onOutput as it arrives, with no bound on its
  // size, and Stdout stays empty; standard error is captured as by RunCommand. Once a run is
  // Dropped, what onOutput was given counts for nothing.
  virtual CommandOutput StreamCommand(const std::string& name, const std::vector<std::string>& args,
                                      const OutputSink& onOutput) = 0;

  // Opens the file for reading; the caller closes the stream. Only a regular file opens:
  // anything else fails as a file that cannot be opened does. Reading fails once the file has
  // given more than maxBytes.
  virtual Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                                   size_t maxBytes) = 0;

  // GetFileReader for a file whose lines choose programs that run as root: it opens only when
  // it is no symbolic link, it and its directory belong to root or the plug-in's user and
  // neither group nor others may write them; otherwise the error names the reason.
  virtual Result<std::unique_ptr<utils::ReadCloser>> GetTrustedFileReader(const std::string& path,
                                                                          size_t maxBytes) = 0;

  // Entries of the directory without "." and ".."; 0 when it cannot be listed.
  virtual int64_t CountDirectoryEntries(const std::string& dir) = 0;

  virtual void Sleep(std::chrono::nanoseconds d) = 0;

  // The variable's value, empty when unset.
  virtual std::string Getenv(const std::string& name) = 0;

  // The absolute, cleaned directory part of the program's invocation path.
  virtual Result<std::string> GetExeDir() = 0;

  // Runs `bash -c script`, or `/bin/sh -c script` where bash is not installed (the scripts are
  // POSIX); both outputs captured whole.
  CommandOutput RunShell(const std::string& script);

  // RunShell's outcome: on success the captured standard output without surrounding white
  // space, on failure the capture error.
  Result<std::string> ExecuteBash(const std::string& script);

  // The stream always reads the captured standard output (possibly nothing); closing it does
  // nothing. err is null on success, else the reason the run counts as failed.
  struct [[nodiscard]] CommandResult {
    std::unique_ptr<utils::ReadCloser> stream;
    Error err;
  };
  CommandResult GetCommandReader(const std::string& name, const std::vector<std::string>& args);

  // Runs the program with its standard output streamed into onOutput, judged by the capture
  // rule: null when it wrote anything to standard output and was not dropped, else the reason
  // the run counts as failed (and then onOutput's pieces count for nothing).
  Error StreamCommandOutput(const std::string& name, const std::vector<std::string>& args,
                            const OutputSink& onOutput);

  // One line per directory: its path, the list elements it was made from, its entry count.
  // Never fails: an unreadable directory counts 0.
  Result<std::unique_ptr<utils::ReadCloser>> GetDirectoryFileCount(
      const std::string& pattern, const std::vector<std::vector<std::string>>& lists);

  // The directory of the host's process information: HOST_PROC, or /proc when unset or empty.
  std::string ProcRoot();
};

// Why a run counts as failed, or null: any standard output makes it a success; else any
// standard error is the failure, unchanged; else the run's own outcome.
Error captureError(const CommandOutput& out);

// ExecuteBash's outcome of a shell run.
Result<std::string> shellOutcome(const CommandOutput& out);

// The running machine, stateless.
std::shared_ptr<Env> SystemEnv();

}  // namespace kelvane::env
