/*
 * Turns accepted log calls into text or JSON lines. Configuration, done under mu_, opens the
 * output, builds a record writer on it and publishes both with the service data as one immutable
 * lineState. The writing methods take no lock: each loads that state once and sends text through
 * its writer or JSON through its record writer, so a line never mixes the output of one
 * configuration with the service of another. Until Start, Reconfigure or SetWriter runs, lines are
 * discarded.
 */
#include "runtime/logger/loggerImpl.h"

#include "json/encode.h"
#include "runtime/logger/jsonLine.h"
#include "runtime/logger/textLine.h"
#include "utils/args.h"
#include "utils/hostname.h"

namespace kelvane::logger {
namespace {

// 64 bits wide so that the product with MaxSize is too: 4096 megabytes are 4294967296 bytes, past
// the range of 32 bits.
constexpr int64_t kMegabyte = 1024 * 1024;

// Cuts spaces only, so " WARN " becomes "WARN"; a text of nothing but spaces becomes empty.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

loggerImpl::loggerImpl(std::unique_ptr<Config> config) : config_(std::move(config)) {
  lineState idle;
  // A writer must be present from the start, since the first configuration closes the current one
  // without a null check.
  idle.writer = std::make_shared<nopCloser>(Discard());
  line_.store(std::make_shared<const lineState>(std::move(idle)));
}

loggerImpl::loggerImpl(const loggerImpl& other) : Log() {
  // Holding the source's lock keeps its settings and line state a matching pair. The copy shares
  // that state, and so the same output and record writer.
  std::lock_guard lock(other.mu_);
  config_ = std::make_unique<Config>(*other.config_);
  host_ = other.host_;
  data_ = other.data_;
  ctx_ = other.ctx_;
  clock_ = other.clock_;
  line_.store(other.line_.load());
  setThreshold(other.threshold());
  setCallDepth(other.callDepth());
}

void loggerImpl::Start() {
  std::lock_guard lock(mu_);
  if (config_->Filler.empty()) config_->Filler.push_back('-');
  host_.Name = utils::Hostname(config_->Filler);
  configureLocked();
}

void loggerImpl::Reconfigure(std::unique_ptr<Config> config) {
  std::lock_guard lock(mu_);
  config_ = std::move(config);
  configureLocked();
}

void loggerImpl::configureLocked() {
  // Has to come first: it replaces an invalid Destination in the settings, and the record writer
  // below is built from that value.
  std::shared_ptr<WriteCloser> out = openOutputLocked();
  Config& c = *config_;
  if (c.ServiceName.empty()) c.ServiceName = utils::ProcessName();
  Service service{c.ServiceName, c.ServiceVersion, c.ServiceOwner,      c.BuildNumber,
                  c.CommitSHA,   c.BuildVersion,   c.CurrentEnvironment};
  // A record writer that cannot be built leaves the JSON lines unwritten; the instance still
  // works, as the text form never needs it.
  auto records = NewRecordWriter(c.Destination, c.LogLevel, out);
  setThreshold(c.LogLevel.IsSet() ? c.LogLevel.order : LogLevel::INFO.order);
  setCallDepth(c.RelativeCallDepth);
  line_.store(std::make_shared<const lineState>(
      lineState{std::move(out), std::move(service), c.LogFormat == kFormatJSON,
                records ? std::move(*records) : nullptr}));
}

std::shared_ptr<WriteCloser> loggerImpl::openOutputLocked() {
  // A log output that fails to close is not worth a failed reconfiguration: nothing to report to.
  (void)line_.load()->writer->Close();
  Config& c = *config_;
  if (!c.Destination.IsValid()) c.Destination = Destination::FILE;
  if (c.Destination == Destination::STDOUT) return std::make_shared<nopCloser>(Stdout());
  if (c.Destination == Destination::STDERR) return std::make_shared<nopCloser>(Stderr());
  if (c.Destination == Destination::FILE) {
    // Values below 1 become defaults here, so the file's own "below 1 keeps" cases are not reached
    // from this path. A MaxSize of 0 gives 20 * 1048576 = 20971520 bytes. The defaults are stored
    // in the settings, so GetConfig reports them.
    if (c.MaxSize < 1) c.MaxSize = 20;
    if (c.MaxBackups < 1) c.MaxBackups = 5;
    if (c.MaxAge < 1) c.MaxAge = 30;
    RotatingFile::Settings s;
    s.path = ResolveFileName(c);
    s.maxBytes = c.MaxSize * kMegabyte;
    s.maxBackups = c.MaxBackups;
    s.maxAgeDays = c.MaxAge;
    s.compress = true;
    return std::make_shared<RotatingFile>(std::move(s));
  }
  return std::make_shared<nopCloser>(Discard());
}

LogLevel loggerImpl::Level() const {
  std::lock_guard lock(mu_);
  return config_->LogLevel.IsSet() ? config_->LogLevel : LogLevel::INFO;
}

std::shared_ptr<WriteCloser> loggerImpl::GetWriter() const { return line_.load()->writer; }

void loggerImpl::SetWriter(std::shared_ptr<utils::Writer> w) {
  std::lock_guard lock(mu_);
  // Works on a copy, as the published state may be in use by a writing thread. The record writer
  // in it is carried over unchanged.
  lineState state = *line_.load();
  (void)state.writer->Close();  // as in openOutputLocked
  state.writer = std::make_shared<nopCloser>(std::move(w));
  line_.store(std::make_shared<const lineState>(std::move(state)));
}

// Every line reaches its output in one unbuffered write, so there is nothing to flush.
kelvane::Error loggerImpl::Sync() { return nullptr; }

std::unique_ptr<Log> loggerImpl::With(const Options& options) const {
  // The copy constructor is private, which rules out make_unique. Options run before the copy is
  // returned, so they can set its fields without its lock.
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

void loggerImpl::writeText(const lineState& state, std::string_view file, int line,
                           std::string_view transaction, std::string_view level,
                           std::string_view message) {
  std::string text;
  AppendTextLine(text, now(), host_.Name, state.service.Name, transaction, file, line, level,
                 message);
  // A line the output refuses is lost without notice: the log is the only place to report it.
  (void)state.writer->Write(text);
}

void loggerImpl::writeLine(const LogLevel& level, std::string_view file, int line,
                           std::string_view transaction, const context::Context* ctx,
                           std::string_view message) {
  const std::shared_ptr<const lineState> state = line_.load();
  if (!state->json) {
    writeText(*state, file, line, transaction, level.name, message);
    return;
  }
  const json::Time t = now();
  // Asked before the event is built, so a refused line costs no formatting. The same t serves the
  // admission and the line's date.
  if (!state->records || !state->records->Admit(ToRecordLevel(level), t)) return;
  Event event;
  event.Date = t;
  event.LogLevel = trimBlanks(level.name);
  event.Message = message;
  if (data_) event.Data.insert(*data_);
  // Operations without a context pass null and fall back to the one attached to this instance.
  const Resource resource = ResourceFor(ctx ? *ctx : ctx_, transaction);
  state->records->Write(JSONLine(file, line, event, host_, state->service, resource));
}

void loggerImpl::writeEvent(std::string_view file, int line, const context::Context& ctx,
                            const logger::Event& event) {
  const std::shared_ptr<const lineState> state = line_.load();
  if (!state->json) {
    const LogContent content{event, ResourceFor(ctx, {})};
    auto text = json::MarshalCompact(content);
    // When encoding fails the event is still written, in the %+v form.
    writeText(*state, file, line, {}, event.LogLevel,
              text ? *text : utils::Sprintf("%+v", content));
    return;
  }
  const json::Time t = now();
  // Events are admitted as Info whatever LogLevel they carry; that text only labels the line.
  if (!state->records || !state->records->Admit(RecordLevel::Info, t)) return;
  Event stamped = event;
  stamped.Date = t;
  stamped.LogLevel = trimBlanks(event.LogLevel);
  state->records->Write(JSONLine(file, line, stamped, host_, state->service, ResourceFor(ctx, {})));
}

}  // namespace kelvane::logger
