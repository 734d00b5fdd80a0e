#pragma once
#include "env/env.h"

namespace kelvane::env {

// Stateless: calls may run side by side, each blocking until its own child has ended.
class envImpl final : public Env {
 public:
  Result<std::string> ExecuteBash(const std::string& script) override;
  CommandResult GetCommandReader(const std::string& name,
                                 const std::vector<std::string>& args) override;
  Result<std::unique_ptr<model::ReadCloser>> GetDirectoryFileCount(
      const std::string& pattern, const std::vector<std::vector<std::string>>& lists) override;
  Result<std::string> GetExeDir() override;
  Result<std::unique_ptr<model::ReadCloser>> GetFileReader(const std::string& path) override;
};

}  // namespace kelvane::env
