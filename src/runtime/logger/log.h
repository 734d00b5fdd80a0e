#pragma once
// The logger every part of the plug-in writes to.
#include <atomic>
#include <memory>
#include <mutex>
#include <source_location>
#include <string>
#include <string_view>

#include "exception/error.h"
#include "runtime/logger/config.h"
#include "runtime/logger/logLevel.h"
#include "runtime/logger/writer.h"
#include "utils/format.h"
#include "utils/stream.h"

namespace kelvane::context {
class Context;
}

namespace kelvane::logger {

// Of the half only other hosts use (hosts/hostLog.h).
struct Event;
struct jsonLines;
struct attachments;
struct hostAccess;

// A format text together with the place of the call that passed it, so that a line names its
// caller without walking the stack.
struct Format {
  std::string_view text;
  std::source_location loc;

  Format(const char* s, std::source_location l = std::source_location::current())
      : text(s), loc(l) {}
  Format(std::string_view s, std::source_location l = std::source_location::current())
      : text(s), loc(l) {}
  Format(const std::string& s, std::source_location l = std::source_location::current())
      : text(s), loc(l) {}
};

// A logger. Each call first compares its level with the configured one and returns at once when
// it is more verbose; only then is the message formatted and the line written, in one write.
// The source a line names is the call site of the operation, or with a call depth d (the
// instance's RelativeCallDepth plus the depth of a ...WithLevel call) the caller d steps further
// out. The front operations are forced inline so that the stack walk counts from the call site.
class Log {
 public:
  // Takes ownership of its private settings; nothing is opened until Start or Reconfigure.
  explicit Log(std::unique_ptr<Config> config);
  Log& operator=(const Log&) = delete;

  // First set-up of a new instance: host name, service, output.
  void Start();
  // Replaces the settings of a registered instance in place: output, service and level; the
  // host name is kept.
  void Reconfigure(std::unique_ptr<Config> config);

  template <class... A>
  [[gnu::always_inline]] void Trace(std::string_view transaction, Format format, const A&... args) {
    logf(LogLevel::TRACE, 0, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void Debug(std::string_view transaction, Format format, const A&... args) {
    logf(LogLevel::DEBUG, 0, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void Info(std::string_view transaction, Format format, const A&... args) {
    logf(LogLevel::INFO, 0, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void Warn(std::string_view transaction, Format format, const A&... args) {
    logf(LogLevel::WARN, 0, transaction, nullptr, format, args...);
  }
  // The message id, one blank and the format are joined into one format before it is filled, so
  // a verb inside the message id takes an argument too.
  template <class... A>
  [[gnu::always_inline]] void Error(std::string_view transaction, std::string_view messageID,
                                    Format format, const A&... args) {
    logID(LogLevel::ERROR, 0, transaction, nullptr, messageID, format, args...);
  }
  // Writes a FATAL line and returns; it does not end the process.
  template <class... A>
  [[gnu::always_inline]] void Fatal(std::string_view transaction, std::string_view messageID,
                                    Format format, const A&... args) {
    logID(LogLevel::FATAL, 0, transaction, nullptr, messageID, format, args...);
  }

  template <class... A>
  [[gnu::always_inline]] void TraceWithLevel(std::string_view transaction, int depth, Format format,
                                             const A&... args) {
    logf(LogLevel::TRACE, depth, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void DebugWithLevel(std::string_view transaction, int depth, Format format,
                                             const A&... args) {
    logf(LogLevel::DEBUG, depth, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void InfoWithLevel(std::string_view transaction, int depth, Format format,
                                            const A&... args) {
    logf(LogLevel::INFO, depth, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void WarnWithLevel(std::string_view transaction, int depth, Format format,
                                            const A&... args) {
    logf(LogLevel::WARN, depth, transaction, nullptr, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void ErrorWithLevel(std::string_view transaction, int depth,
                                             std::string_view messageID, Format format,
                                             const A&... args) {
    logID(LogLevel::ERROR, depth, transaction, nullptr, messageID, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void FatalWithLevel(std::string_view transaction, int depth,
                                             std::string_view messageID, Format format,
                                             const A&... args) {
    logID(LogLevel::FATAL, depth, transaction, nullptr, messageID, format, args...);
  }

  // Whether a call at `level` would write a line.
  bool IsEnabled(const LogLevel& level) const noexcept {
    return level.order <= threshold_.load(std::memory_order_relaxed);
  }
  // The configured level, or INFO when it is not set.
  LogLevel Level() const;
  // The current output of text lines.
  std::shared_ptr<WriteCloser> GetWriter() const;
  // Closes the current output and sends text lines to w from now on (w is never closed).
  void SetWriter(std::shared_ptr<utils::Writer> w);
  // Flushes the record writer; text lines are not buffered.
  kelvane::Error Sync();
  // A copy of the instance's settings, defaults included.
  Config GetConfig() const;
  const std::string& HostName() const { return hostName_; }

 private:
  friend struct hostAccess;

  // What writing a line needs, replaced as a whole so that writers never see it half changed.
  struct lineState {
    std::shared_ptr<WriteCloser> writer;  // text lines
    std::string serviceName;
    std::shared_ptr<const jsonLines> json;  // null: text lines
  };

  Log(const Log& other);
  void configureLocked();
  std::shared_ptr<WriteCloser> openOutputLocked();
  json::Time now() const { return clock_ ? clock_() : json::Time::NowUTC(); }
  // Writes one accepted line. `file` is the full source path of the named caller, empty when the
  // caller is unknown. ctx is the context of a context operation, null for the others.
  void writeLine(const LogLevel& level, std::string_view file, int line,
                 std::string_view transaction, const context::Context* ctx,
                 std::string_view message);
  void writeText(const lineState& state, std::string_view file, int line,
                 std::string_view transaction, std::string_view level, std::string_view message);
  // JSON lines and events, for other hosts (hosts/hostLog.cpp).
  void writeJSON(const jsonLines& json, std::string_view file, int line, const LogLevel& level,
                 std::string_view transaction, const context::Context* ctx,
                 std::string_view message);
  void writeEvent(std::string_view file, int line, const context::Context& ctx,
                  const logger::Event& event);
  template <class... A>
  [[gnu::always_inline]] void logf(const LogLevel& level, int depth, std::string_view transaction,
                                   const context::Context* ctx, const Format& format,
                                   const A&... args) {
    if (!IsEnabled(level)) return;
    emit(level, format.loc, depth, transaction, ctx, utils::Sprintf(format.text, args...));
  }
  template <class... A>
  [[gnu::always_inline]] void logID(const LogLevel& level, int depth, std::string_view transaction,
                                    const context::Context* ctx, std::string_view messageID,
                                    const Format& format, const A&... args) {
    if (!IsEnabled(level)) return;
    std::string joined;
    joined.reserve(messageID.size() + 1 + format.text.size());
    joined.append(messageID).append(" ").append(format.text);
    emit(level, format.loc, depth, transaction, ctx, utils::Sprintf(joined, args...));
  }
  // Name the source of the line and write it. Never inlined: the stack walk counts from here.
  [[gnu::noinline]] void emit(const LogLevel& level, const std::source_location& loc, int depth,
                              std::string_view transaction, const context::Context* ctx,
                              std::string_view message);
  // Of LogEvent (hosts/hostLog.h).
  [[gnu::noinline]] void emitEvent(const std::source_location& loc, const context::Context& ctx,
                                   const logger::Event& event);

  std::atomic<int> threshold_{40};  // order of the most verbose level written
  std::atomic<int> callDepth_{0};
  mutable std::mutex mu_;
  std::atomic<std::shared_ptr<const lineState>> line_;
  std::unique_ptr<Config> config_;
  std::string hostName_;
  Clock clock_;
  std::shared_ptr<const attachments> attached_;  // by options (hosts/hostLog.h); null: none
};

}  // namespace kelvane::logger
