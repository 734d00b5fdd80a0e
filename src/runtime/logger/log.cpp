#include "runtime/logger/log.h"

#include <algorithm>

#include "exception/frameTable.h"
#include "exception/stack.h"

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

void Log::emit(const LogLevel& level, const std::source_location& loc, int depth,
               std::string_view transaction, const context::Context* ctx,
               std::string_view message) {
  const caller c = callerOf(loc, std::max(depth, 0) + std::max(callDepth(), 0));
  writeLine(level, c.file(), c.line, transaction, ctx, message);
}

void Log::emitEvent(const std::source_location& loc, const context::Context& ctx,
                    const logger::Event& event) {
  const caller c = callerOf(loc, std::max(callDepth(), 0));
  writeEvent(c.file(), c.line, ctx, event);
}

}  // namespace kelvane::logger
