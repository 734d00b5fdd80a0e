#include "runtime/logger/log.h"

#include <algorithm>

#include "exception/frameTable.h"
#include "exception/stack.h"

namespace kelvane::logger {

void Log::emit(const LogLevel& level, const std::source_location& loc, int depth,
               std::string_view transaction, std::string_view message) {
  const int steps = std::max(depth, 0) + std::max(callDepth(), 0);
  if (steps == 0) {
    writeLine(level, loc.file_name(), static_cast<int>(loc.line()), transaction, message);
    return;
  }
  // Frame 0 is emit, frame 1 the call site, each further frame one caller out.
  const exception::stack frames = exception::Capture(1 + static_cast<size_t>(steps), 1);
  std::string file;
  int line = 0;
  if (!frames.empty()) {
    if (auto frame = exception::ResolveReturnAddress(frames.front())) {
      file = frame->file;
      line = frame->line;
    }
  }
  writeLine(level, file, line, transaction, message);
}

}  // namespace kelvane::logger
