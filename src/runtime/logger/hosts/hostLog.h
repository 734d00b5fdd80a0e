#pragma once
// For hosts other than the plug-in, which does not select them: the logger's operations that name
// a request through its context, caller-built events, and instances derived with options. The
// plug-in logs through the operations of Log itself (log.h).
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/logger/hosts/context.h"
#include "runtime/logger/hosts/event.h"
#include "runtime/logger/log.h"

namespace kelvane::logger {

// Changes a new instance made by With before it is handed out.
using Option = std::function<void(Log&)>;
using Options = std::vector<Option>;

// The parts of Log the operations below reach.
struct hostAccess {
  template <class... A>
  [[gnu::always_inline]] static void logf(Log& log, const LogLevel& level,
                                          const context::Context& ctx, const Format& format,
                                          const A&... args) {
    log.logf(level, 0, {}, &ctx, format, args...);
  }
  template <class... A>
  [[gnu::always_inline]] static void logID(Log& log, const LogLevel& level,
                                           const context::Context& ctx, std::string_view messageID,
                                           const Format& format, const A&... args) {
    log.logID(level, 0, {}, &ctx, messageID, format, args...);
  }
  [[gnu::always_inline]] static void emitEvent(Log& log, const std::source_location& loc,
                                               const context::Context& ctx, const Event& event) {
    log.emitEvent(loc, ctx, event);
  }
  static std::unique_ptr<Log> copy(const Log& log) { return std::unique_ptr<Log>(new Log(log)); }
  static void setClock(Log& log, Clock clock) { log.clock_ = std::move(clock); }
  static void setData(Log& log, std::string key, const DataValue& value);
  static void setContext(Log& log, const context::Context& ctx);
};

// The context operations name the request through ctx instead of a transaction string: their
// text lines have an empty transaction field, their JSON lines take the resource from ctx. They
// filter, compose and name their caller as their counterparts of Log do.
template <class... A>
[[gnu::always_inline]] inline void TraceC(Log& log, const context::Context& ctx, Format format,
                                          const A&... args) {
  hostAccess::logf(log, LogLevel::TRACE, ctx, format, args...);
}
template <class... A>
[[gnu::always_inline]] inline void DebugC(Log& log, const context::Context& ctx, Format format,
                                          const A&... args) {
  hostAccess::logf(log, LogLevel::DEBUG, ctx, format, args...);
}
template <class... A>
[[gnu::always_inline]] inline void InfoC(Log& log, const context::Context& ctx, Format format,
                                         const A&... args) {
  hostAccess::logf(log, LogLevel::INFO, ctx, format, args...);
}
template <class... A>
[[gnu::always_inline]] inline void WarnC(Log& log, const context::Context& ctx, Format format,
                                         const A&... args) {
  hostAccess::logf(log, LogLevel::WARN, ctx, format, args...);
}
template <class... A>
[[gnu::always_inline]] inline void ErrorC(Log& log, const context::Context& ctx,
                                          std::string_view messageID, Format format,
                                          const A&... args) {
  hostAccess::logID(log, LogLevel::ERROR, ctx, messageID, format, args...);
}
template <class... A>
[[gnu::always_inline]] inline void FatalC(Log& log, const context::Context& ctx,
                                          std::string_view messageID, Format format,
                                          const A&... args) {
  hostAccess::logID(log, LogLevel::FATAL, ctx, messageID, format, args...);
}

// Writes a caller-built event whatever the configured level. A text line carries the event and
// the resource of ctx as standard JSON, under the event's own level; a JSON line carries the
// event stamped with the current time, and passes the record writer's threshold at info.
[[gnu::always_inline]] inline void LogEvent(
    Log& log, const context::Context& ctx, const Event& event,
    std::source_location loc = std::source_location::current()) {
  hostAccess::emitEvent(log, loc, ctx, event);
}

// A new instance with the same output and settings as log, changed by each option in turn; it
// is not entered into the registry.
std::unique_ptr<Log> With(const Log& log, const Options& options);

// For options, before the instance is shared:
// replaces the clock of the time stamps and of the throttle;
inline void SetClock(Log& log, Clock clock) { hostAccess::setClock(log, std::move(clock)); }
// attaches a value that every JSON line's event carries under key;
inline void SetData(Log& log, std::string key, const DataValue& value) {
  hostAccess::setData(log, std::move(key), value);
}
// attaches the context whose resource the lines of the ordinary operations carry.
inline void SetContext(Log& log, const context::Context& ctx) { hostAccess::setContext(log, ctx); }

}  // namespace kelvane::logger
