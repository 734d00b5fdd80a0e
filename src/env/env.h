#pragma once
// The collectors' way to the operating system: files, programs and their output, bash
// one-liners, directory entry counts and the program's own directory.
#include <memory>
#include <string>
#include <vector>

#include "exception/error.h"
#include "model/stream.h"

namespace kelvane::env {

class Env {
 public:
  virtual ~Env();

  // Runs `bash -c script`; on success the captured standard output without surrounding white
  // space, on failure an empty text and the capture error.
  virtual Result<std::string> ExecuteBash(const std::string& script) = 0;

  // The stream always reads the captured standard output (possibly nothing); closing it does
  // nothing. err is null on success, else the reason the run counts as failed.
  struct CommandResult {
    std::unique_ptr<model::ReadCloser> stream;
    Error err;
  };
  // Runs the program, found through the search path, without a shell.
  virtual CommandResult GetCommandReader(const std::string& name,
                                         const std::vector<std::string>& args) = 0;

  // One line per directory: its path, the list elements it was made from, its entry count.
  // Never fails: an unreadable directory counts 0.
  virtual Result<std::unique_ptr<model::ReadCloser>> GetDirectoryFileCount(
      const std::string& pattern, const std::vector<std::vector<std::string>>& lists) = 0;

  // The absolute, cleaned directory part of the program's invocation path.
  virtual Result<std::string> GetExeDir() = 0;

  // Opens the file for reading; the caller closes the stream.
  virtual Result<std::unique_ptr<model::ReadCloser>> GetFileReader(const std::string& path) = 0;
};

class FactoryEnv {
 public:
  virtual ~FactoryEnv();
  virtual std::shared_ptr<Env> GetEnv() = 0;
};

struct FactoryEnvImpl : FactoryEnv {
  // The stateless envImpl.
  std::shared_ptr<Env> GetEnv() override;
};

}  // namespace kelvane::env
