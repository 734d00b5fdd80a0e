#pragma once
#include "env/env.h"

namespace kelvane::env {

// Stateless: calls may run side by side, each blocking until its own child has ended.
class envImpl final : public Env {
 public:
  CommandOutput RunCommand(const std::string& name, const std::vector<std::string>& args) override;
  CommandOutput StreamCommand(const std::string& name, const std::vector<std::string>& args,
                              const OutputSink& onOutput) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                           size_t maxBytes) override;
  Result<std::unique_ptr<utils::ReadCloser>> GetTrustedFileReader(const std::string& path,
                                                                  size_t maxBytes) override;
  int64_t CountDirectoryEntries(const std::string& dir) override;
  void Sleep(std::chrono::nanoseconds d) override;
  std::string Getenv(const std::string& name) override;
  Result<std::string> GetExeDir() override;
};

}  // namespace kelvane::env
