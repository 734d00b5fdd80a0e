#pragma once
// The logging interface every part of the plug-in writes to.
#include <atomic>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "exception/error.h"
#include "runtime/logger/logLevel.h"
#include "runtime/logger/writer.h"
#include "utils/format.h"
#include "utils/stream.h"

namespace kelvane::context {
class Context;
}

namespace kelvane::logger {

struct Event;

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

class loggerImpl;

// Changes a new instance made by Log::With before it is handed out.
class Option {
 public:
  virtual ~Option() = default;
  virtual void apply(loggerImpl& l) const = 0;
};
using Options = std::vector<std::shared_ptr<const Option>>;

// A logger. Each call first compares its level with the configured one and returns at once when
// it is more verbose; only then is the message formatted and the line written, in one write.
// The source a line names is the call site of the operation, or with a call depth d (the
// instance's RelativeCallDepth plus the depth of a ...WithLevel call) the caller d steps further
// out. The front operations are forced inline so that the stack walk counts from the call site.
class Log {
 public:
  virtual ~Log() = default;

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

  // The context operations name the request through ctx instead of a transaction string: their
  // text lines have an empty transaction field, their JSON lines take the resource from ctx.
  template <class... A>
  [[gnu::always_inline]] void TraceC(const context::Context& ctx, Format format, const A&... args) {
    logf(LogLevel::TRACE, 0, {}, &ctx, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void DebugC(const context::Context& ctx, Format format, const A&... args) {
    logf(LogLevel::DEBUG, 0, {}, &ctx, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void InfoC(const context::Context& ctx, Format format, const A&... args) {
    logf(LogLevel::INFO, 0, {}, &ctx, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void WarnC(const context::Context& ctx, Format format, const A&... args) {
    logf(LogLevel::WARN, 0, {}, &ctx, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void ErrorC(const context::Context& ctx, std::string_view messageID,
                                     Format format, const A&... args) {
    logID(LogLevel::ERROR, 0, {}, &ctx, messageID, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] void FatalC(const context::Context& ctx, std::string_view messageID,
                                     Format format, const A&... args) {
    logID(LogLevel::FATAL, 0, {}, &ctx, messageID, format, args...);
  }

  // Writes a caller-built event whatever the configured level. A text line carries the event and
  // the resource of ctx as standard JSON, under the event's own level; a JSON line carries the
  // event stamped with the current time, and passes the record writer's threshold at info.
  [[gnu::always_inline]] void LogEvent(const context::Context& ctx, const logger::Event& event,
                                       std::source_location loc = std::source_location::current()) {
    emitEvent(loc, ctx, event);
  }

  // Whether a call at `level` would write a line.
  bool IsEnabled(const LogLevel& level) const noexcept {
    return level.order <= threshold_.load(std::memory_order_relaxed);
  }
  // The configured level, or INFO when it is not set.
  virtual LogLevel Level() const = 0;
  // The current output of text lines.
  virtual std::shared_ptr<WriteCloser> GetWriter() const = 0;
  // Closes the current output and sends text lines to w from now on (w is never closed).
  virtual void SetWriter(std::shared_ptr<utils::Writer> w) = 0;
  // Flushes the record writer; text lines are not buffered.
  virtual kelvane::Error Sync() = 0;
  // A new instance with the same output and settings, changed by each option in turn; it is not
  // entered into the registry.
  virtual std::unique_ptr<Log> With(const Options& options) const = 0;

 protected:
  Log() = default;
  // Writes one accepted line. `file` is the full source path of the named caller, empty when the
  // caller is unknown. ctx is the context of a context operation, null for the others.
  virtual void writeLine(const LogLevel& level, std::string_view file, int line,
                         std::string_view transaction, const context::Context* ctx,
                         std::string_view message) = 0;
  virtual void writeEvent(std::string_view file, int line, const context::Context& ctx,
                          const logger::Event& event) = 0;
  // Order of the most verbose level written.
  void setThreshold(int order) { threshold_.store(order, std::memory_order_relaxed); }
  void setCallDepth(int depth) { callDepth_.store(depth, std::memory_order_relaxed); }
  int callDepth() const { return callDepth_.load(std::memory_order_relaxed); }
  int threshold() const { return threshold_.load(std::memory_order_relaxed); }

 private:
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
  [[gnu::noinline]] void emitEvent(const std::source_location& loc, const context::Context& ctx,
                                   const logger::Event& event);

  std::atomic<int> threshold_{40};
  std::atomic<int> callDepth_{0};
};

}  // namespace kelvane::logger
