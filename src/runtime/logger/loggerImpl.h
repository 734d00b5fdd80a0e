#pragma once
// The logger instance held by the registry.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "runtime/context/context.h"
#include "runtime/logger/config.h"
#include "runtime/logger/event.h"
#include "runtime/logger/log.h"
#include "runtime/logger/recordWriter.h"
#include "runtime/logger/records.h"
#include "runtime/logger/rotatingFile.h"

namespace kelvane::logger {

class loggerImpl final : public Log {
 public:
  // Takes ownership of its private settings; nothing is opened until Start or Reconfigure.
  explicit loggerImpl(std::unique_ptr<Config> config);

  // First set-up of a new instance: host name, service, output, record writer.
  void Start();
  // Replaces the settings of a registered instance in place: output, service, level and record
  // writer; the host name is kept.
  void Reconfigure(std::unique_ptr<Config> config);

  LogLevel Level() const override;
  std::shared_ptr<WriteCloser> GetWriter() const override;
  void SetWriter(std::shared_ptr<utils::Writer> w) override;
  kelvane::Error Sync() override;
  std::unique_ptr<Log> With(const Options& options) const override;

  // A copy of the instance's settings, defaults included.
  Config GetConfig() const;
  const std::string& HostName() const { return host_.Name; }

  // For options, before the instance is shared:
  // replaces the clock of the time stamps and of the throttle;
  void SetClock(Clock clock) { clock_ = std::move(clock); }
  // attaches a value that every JSON line's event carries under key;
  void SetData(std::string key, DataValue value) {
    data_.emplace(std::move(key), std::move(value));
  }
  // attaches the context whose resource the lines of the ordinary operations carry.
  void SetContext(context::Context ctx) { ctx_ = std::move(ctx); }

 protected:
  void writeLine(const LogLevel& level, std::string_view file, int line,
                 std::string_view transaction, const context::Context* ctx,
                 std::string_view message) override;
  void writeEvent(std::string_view file, int line, const context::Context& ctx,
                  const logger::Event& event) override;

 private:
  // What writing a line needs, replaced as a whole so that writers never see it half changed.
  struct lineState {
    std::shared_ptr<WriteCloser> writer;  // text lines
    logger::Service service;
    bool json = false;
    // JSON lines; null when it could not be built, and then they are not written.
    std::shared_ptr<recordWriter> records;
  };

  loggerImpl(const loggerImpl& other);
  void configureLocked();
  std::shared_ptr<WriteCloser> openOutputLocked();
  json::Time now() const { return clock_ ? clock_() : json::Time::NowUTC(); }
  void writeText(const lineState& state, std::string_view file, int line,
                 std::string_view transaction, std::string_view level, std::string_view message);

  mutable std::mutex mu_;
  std::atomic<std::shared_ptr<const lineState>> line_;
  std::unique_ptr<Config> config_;
  Host host_;
  std::optional<std::pair<std::string, DataValue>> data_;
  context::Context ctx_;
  Clock clock_;
};

}  // namespace kelvane::logger
