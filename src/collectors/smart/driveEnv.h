#pragma once
// One drive's way to the system for the length of a request. A drive that lets a run reach its
// deadline (it hangs, or its controller does) gets no further runs: it costs one deadline, not
// one per run that was still to come.
#include <memory>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "env/env.h"

namespace kelvane::collectors::smart {

class driveEnv final : public env::Env {
 public:
  explicit driveEnv(std::shared_ptr<env::Env> system) : system_(std::move(system)) {}

  // Not run once an earlier run of the drive reached its deadline: an error without output.
  env::CommandOutput RunCommand(const std::string& name,
                                const std::vector<std::string>& args) override;
  env::CommandOutput StreamCommand(const std::string& name, const std::vector<std::string>& args,
                                   const env::OutputSink& onOutput) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                           size_t maxBytes) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetTrustedFileReader(const std::string& path,
                                                                  size_t maxBytes) override;
  int64_t CountDirectoryEntries(const std::string& dir) override;
  void Sleep(std::chrono::nanoseconds d) override;
  std::string Getenv(const std::string& name) override;
  Result<std::string> GetExeDir() override;

 private:
  std::shared_ptr<env::Env> system_;
  bool hung_ = false;  // one drive's runs follow one another: no lock needed
};

// The platform with a way to the system of the drive's own.
Platform drivePlatform(const Platform& platform);

}  // namespace kelvane::collectors::smart
