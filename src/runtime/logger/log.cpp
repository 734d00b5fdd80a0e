#include "runtime/logger/log.h"

#include <algorithm>

#include "exception/frameTable.h"
#include "exception/stack.h"
#include "runtime/logger/hosts/outputs.h"
#include "runtime/logger/textLine.h"
#include "utils/args.h"
#include "utils/hostname.h"

namespace kelvane::logger {
namespace {

struct caller {
  const char* site = nullptr;  // the call site's file, when it is the caller named
  std::string resolved;        // else the file named by the stack walk; empty: unknown
  int line = 0;

  std::string_view file() const { return site ? std::string_view(site) : resolved; }
};

// The caller `steps` levels out of the call site. Inlined into the emitting frame: frame 0 of the
// stack walk is that frame, frame 1 the call site, each further frame one caller out.
[[gnu::always_inline]] inline caller callerOf(const std::source_location& loc, int steps) {
  caller c;
  if (steps == 0) {
    c.site = loc.file_name();
    c.line = static_cast<int>(loc.line());
    return c;
  }
  const exception::stack frames = exception::Capture(1 + static_cast<size_t>(steps), 1);
  if (frames.empty()) return c;
  if (auto frame = exception::ResolveReturnAddress(frames.front())) {
    c.resolved = frame->file;
    c.line = frame->line;
  }
  return c;
}

}  // namespace

Log::Log(std::unique_ptr<Config> config) : config_(std::move(config)) {
  lineState idle;
  idle.writer = std::make_shared<nopCloser>(Discard());
  line_.store(std::make_shared<const lineState>(std::move(idle)));
}

Log::Log(const Log& other) {
  std::lock_guard lock(other.mu_);
  config_ = std::make_unique<Config>(*other.config_);
  hostName_ = other.hostName_;
  attached_ = other.attached_;
  clock_ = other.clock_;
  line_.store(other.line_.load());
  threshold_.store(other.threshold_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  callDepth_.store(other.callDepth_.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void Log::Start() {
  std::lock_guard lock(mu_);
  if (config_->Filler.empty()) config_->Filler.push_back('-');
  hostName_ = utils::Hostname(config_->Filler);
  configureLocked();
}

void Log::Reconfigure(std::unique_ptr<Config> config) {
  std::lock_guard lock(mu_);
  config_ = std::move(config);
  configureLocked();
}

void Log::configureLocked() {
  std::shared_ptr<WriteCloser> out = openOutputLocked();
  Config& c = *config_;
  if (c.ServiceName.empty()) c.ServiceName = utils::ProcessName();
  std::shared_ptr<const jsonLines> json =
      c.LogFormat == kFormatJSON ? NewJSONLines(c, out) : nullptr;
  threshold_.store(c.LogLevel.IsSet() ? c.LogLevel.order : LogLevel::INFO.order,
                   std::memory_order_relaxed);
  callDepth_.store(c.RelativeCallDepth, std::memory_order_relaxed);
  line_.store(
      std::make_shared<const lineState>(lineState{std::move(out), c.ServiceName, std::move(json)}));
}

std::shared_ptr<WriteCloser> Log::openOutputLocked() {
  // A log output that fails to close is not worth a failed reconfiguration: nothing to report to.
  (void)line_.load()->writer->Close();
  Config& c = *config_;
  if (!c.Destination.IsValid()) c.Destination = Destination::FILE;
  if (c.Destination == Destination::STDOUT) return std::make_shared<nopCloser>(Stdout());
  if (c.Destination == Destination::STDERR) return std::make_shared<nopCloser>(Stderr());
  if (c.Destination == Destination::FILE) return OpenLogFile(c);
  return std::make_shared<nopCloser>(Discard());
}

LogLevel Log::Level() const {
  std::lock_guard lock(mu_);
  return config_->LogLevel.IsSet() ? config_->LogLevel : LogLevel::INFO;
}

std::shared_ptr<WriteCloser> Log::GetWriter() const { return line_.load()->writer; }

void Log::SetWriter(std::shared_ptr<utils::Writer> w) {
  std::lock_guard lock(mu_);
  lineState state = *line_.load();
  (void)state.writer->Close();  // as in openOutputLocked
  state.writer = std::make_shared<nopCloser>(std::move(w));
  line_.store(std::make_shared<const lineState>(std::move(state)));
}

// Every line reaches its output in one unbuffered write, so there is nothing to flush.
kelvane::Error Log::Sync() { return nullptr; }

Config Log::GetConfig() const {
  std::lock_guard lock(mu_);
  return *config_;
}

void Log::emit(const LogLevel& level, const std::source_location& loc, int depth,
               std::string_view transaction, const context::Context* ctx,
               std::string_view message) {
  const caller c =
      callerOf(loc, std::max(depth, 0) + std::max(callDepth_.load(std::memory_order_relaxed), 0));
  writeLine(level, c.file(), c.line, transaction, ctx, message);
}

void Log::emitEvent(const std::source_location& loc, const context::Context& ctx,
                    const logger::Event& event) {
  const caller c = callerOf(loc, std::max(callDepth_.load(std::memory_order_relaxed), 0));
  writeEvent(c.file(), c.line, ctx, event);
}

void Log::writeLine(const LogLevel& level, std::string_view file, int line,
                    std::string_view transaction, const context::Context* ctx,
                    std::string_view message) {
  const std::shared_ptr<const lineState> state = line_.load();
  if (state->json) {
    writeJSON(*state->json, file, line, level, transaction, ctx, message);
    return;
  }
  writeText(*state, file, line, transaction, level.name, message);
}

void Log::writeText(const lineState& state, std::string_view file, int line,
                    std::string_view transaction, std::string_view level,
                    std::string_view message) {
  std::string text;
  AppendTextLine(text, now(), hostName_, state.serviceName, transaction, file, line, level,
                 message);
  // A line the output refuses is lost without notice: the log is the only place to report it.
  (void)state.writer->Write(text);
}

}  // namespace kelvane::logger
