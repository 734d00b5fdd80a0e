/*
 * Forwards each call to the wrapped Env, with a latch in front of the two that start commands.
 * They share hung_, so a timeout in either refuses later runs through both, while file reads,
 * directory counts and sleeps still go through.
 */
#include "collectors/smart/driveEnv.h"

namespace kelvane::collectors::smart {

namespace {

env::CommandOutput notRun(const std::string& name) {
  return {
      "", "", -1,
      errors::New("\"" + name + "\" not run: an earlier run on the drive had no answer in time")};
}

}  // namespace

env::CommandOutput driveEnv::RunCommand(const std::string& name,
                                        const std::vector<std::string>& args) {
  if (hung_) return notRun(name);
  env::CommandOutput out = system_->RunCommand(name, args);
  // Plain assignment is enough to latch: this line is reached only while hung_ is false, and a
  // refused run returns before it. A run that fails without timing out leaves the drive usable.
  hung_ = out.TimedOut;
  return out;
}

env::CommandOutput driveEnv::StreamCommand(const std::string& name,
                                           const std::vector<std::string>& args,
                                           const env::OutputSink& onOutput) {
  // A refused run never calls onOutput; the caller learns of it only from the returned error.
  if (hung_) return notRun(name);
  env::CommandOutput out = system_->StreamCommand(name, args, onOutput);
  hung_ = out.TimedOut;
  return out;
}

Result<std::unique_ptr<utils::ReadCloser>> driveEnv::GetFileReader(const std::string& path,
                                                                   size_t maxBytes) {
  return system_->GetFileReader(path, maxBytes);
}

Result<std::unique_ptr<utils::ReadCloser>> driveEnv::GetTrustedFileReader(const std::string& path,
                                                                          size_t maxBytes) {
  return system_->GetTrustedFileReader(path, maxBytes);
}

int64_t driveEnv::CountDirectoryEntries(const std::string& dir) {
  return system_->CountDirectoryEntries(dir);
}

void driveEnv::Sleep(std::chrono::nanoseconds d) { system_->Sleep(d); }

std::string driveEnv::Getenv(const std::string& name) { return system_->Getenv(name); }

Result<std::string> driveEnv::GetExeDir() { return system_->GetExeDir(); }

// Each call starts with a fresh latch, so make one per drive and keep it for the request: a second
// would forget the timeout.
Platform drivePlatform(const Platform& platform) {
  return {std::make_shared<driveEnv>(platform.env)};
}

}  // namespace kelvane::collectors::smart
