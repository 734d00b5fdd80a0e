#include "runtime/logger/loggerImpl.h"

#include "runtime/logger/textLine.h"
#include "runtime/util/args.h"
#include "runtime/util/hostname.h"

namespace kelvane::logger {
namespace {
constexpr int64_t kMegabyte = 1024 * 1024;
}  // namespace

loggerImpl::loggerImpl(std::unique_ptr<Config> config) : config_(std::move(config)) {
  line_.store(std::make_shared<const lineState>(
      lineState{std::make_shared<nopCloser>(Discard()), config_->ServiceName, false}));
}

loggerImpl::loggerImpl(const loggerImpl& other) : Log() {
  std::lock_guard lock(other.mu_);
  config_ = std::make_unique<Config>(*other.config_);
  hostName_ = other.hostName_;
  host_ = other.host_;
  service_ = other.service_;
  records_ = other.records_;
  clock_ = other.clock_;
  line_.store(other.line_.load());
  setThreshold(other.threshold());
  setCallDepth(other.callDepth());
}

void loggerImpl::Start() {
  std::lock_guard lock(mu_);
  if (config_->Filler.empty()) config_->Filler.push_back('-');
  hostName_ = util::Hostname(config_->Filler);
  host_.Name = hostName_;
  setOutputLocked();
  applySettingsLocked();
}

void loggerImpl::Reconfigure(std::unique_ptr<Config> config) {
  std::lock_guard lock(mu_);
  config_ = std::move(config);
  setOutputLocked();
  applySettingsLocked();
}

void loggerImpl::applySettingsLocked() {
  Config& c = *config_;
  if (c.ServiceName.empty()) c.ServiceName = util::ProcessName();
  service_ = Service{c.ServiceName, c.ServiceVersion, c.ServiceOwner,      c.BuildNumber,
                     c.CommitSHA,   c.BuildVersion,   c.CurrentEnvironment};
  if (!c.Destination.IsValid()) c.Destination = Destination::FILE;
  setThreshold(c.LogLevel.IsSet() ? c.LogLevel.order : LogLevel::INFO.order);
  setCallDepth(c.RelativeCallDepth);
  publishLocked(line_.load()->writer);
}

void loggerImpl::publishLocked(std::shared_ptr<WriteCloser> writer) {
  line_.store(std::make_shared<const lineState>(
      lineState{std::move(writer), config_->ServiceName, config_->LogFormat == kFormatJSON}));
}

void loggerImpl::setOutputLocked() {
  line_.load()->writer->Close();
  Config& c = *config_;
  if (!c.Destination.IsValid()) c.Destination = Destination::FILE;
  std::shared_ptr<WriteCloser> out;
  if (c.Destination == Destination::STDOUT) {
    out = std::make_shared<nopCloser>(Stdout());
  } else if (c.Destination == Destination::STDERR) {
    out = std::make_shared<nopCloser>(Stderr());
  } else if (c.Destination == Destination::FILE) {
    if (c.MaxSize < 1) c.MaxSize = 20;
    if (c.MaxBackups < 1) c.MaxBackups = 5;
    if (c.MaxAge < 1) c.MaxAge = 30;
    RotatingFile::Settings s;
    s.path = ResolveFileName(c);
    s.maxBytes = c.MaxSize * kMegabyte;
    s.maxBackups = c.MaxBackups;
    s.maxAgeDays = c.MaxAge;
    s.compress = true;
    out = std::make_shared<RotatingFile>(std::move(s));
  } else {
    out = std::make_shared<nopCloser>(Discard());
  }
  publishLocked(std::move(out));
}

LogLevel loggerImpl::Level() const {
  std::lock_guard lock(mu_);
  return config_->LogLevel.IsSet() ? config_->LogLevel : LogLevel::INFO;
}

std::shared_ptr<WriteCloser> loggerImpl::GetWriter() const { return line_.load()->writer; }

void loggerImpl::SetWriter(std::shared_ptr<utils::Writer> w) {
  std::lock_guard lock(mu_);
  line_.load()->writer->Close();
  publishLocked(std::make_shared<nopCloser>(std::move(w)));
}

kelvane::Error loggerImpl::Sync() { return records_ ? records_->Sync() : nullptr; }

std::unique_ptr<Log> loggerImpl::With(const Options& options) const {
  std::unique_ptr<loggerImpl> copy(new loggerImpl(*this));
  for (const auto& o : options) {
    if (o) o->apply(*copy);
  }
  return copy;
}

Config loggerImpl::GetConfig() const {
  std::lock_guard lock(mu_);
  return *config_;
}

void loggerImpl::writeLine(const LogLevel& level, std::string_view file, int line,
                           std::string_view transaction, std::string_view message) {
  const std::shared_ptr<const lineState> state = line_.load();
  if (state->json && records_) {
    records_->WriteRecord(level, file, line, transaction, message);
    return;
  }
  std::string text;
  AppendTextLine(text, clock_ ? clock_() : json::Time::NowUTC(), hostName_, state->service,
                 transaction, file, line, level.name, message);
  state->writer->Write(text);
}

}  // namespace kelvane::logger
