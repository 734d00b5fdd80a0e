#pragma once
// The logger instance held by the registry.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "runtime/logger/config.h"
#include "runtime/logger/log.h"
#include "runtime/logger/rotatingFile.h"

namespace kelvane::logger {

struct Host {
  std::string Name;
};

struct Service {
  std::string Name;
  std::string Version;
  std::string Owner;
  std::string BuildNumber;
  std::string CommitSHA;
  std::string BuildVersion;
  std::string Environment;
};

class loggerImpl final : public Log {
 public:
  // Takes ownership of its private settings; nothing is opened until Start or Reconfigure.
  explicit loggerImpl(std::unique_ptr<Config> config);

  // First set-up of a new instance: host name, service, output.
  void Start();
  // Replaces the settings of a registered instance in place: output, service and level; the
  // host name is kept.
  void Reconfigure(std::unique_ptr<Config> config);

  LogLevel Level() const override;
  std::shared_ptr<WriteCloser> GetWriter() const override;
  void SetWriter(std::shared_ptr<utils::Writer> w) override;
  kelvane::Error Sync() override;
  std::unique_ptr<Log> With(const Options& options) const override;

  // A copy of the instance's settings, defaults included.
  Config GetConfig() const;
  const std::string& HostName() const { return hostName_; }
  // Replaces the clock of the time stamps; for options, before the instance is shared.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

 protected:
  void writeLine(const LogLevel& level, std::string_view file, int line,
                 std::string_view transaction, std::string_view message) override;

 private:
  // What writing a line needs, replaced as a whole so that writers never see it half changed.
  struct lineState {
    std::shared_ptr<WriteCloser> writer;
    std::string service;
    bool json = false;
  };

  loggerImpl(const loggerImpl& other);
  void setOutputLocked();
  void applySettingsLocked();
  void publishLocked(std::shared_ptr<WriteCloser> writer);

  mutable std::mutex mu_;
  std::atomic<std::shared_ptr<const lineState>> line_;
  std::unique_ptr<Config> config_;
  std::string hostName_;
  Host host_;
  Service service_;
  // The JSON record layer is not built yet; until then every instance writes text lines.
  std::shared_ptr<RecordWriter> records_;
  Clock clock_;
};

}  // namespace kelvane::logger
