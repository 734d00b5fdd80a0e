#pragma once
// For hosts other than the plug-in, which does not select it: where the JSON lines
// of a logger instance go, which levels pass, and how many per second.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "exception/error.h"
#include "json/time.h"
#include "runtime/logger/logLevel.h"
#include "utils/stream.h"

namespace kelvane::logger {

// The levels the record writer knows; the highest one carries FATAL lines.
enum class RecordLevel { Debug, Info, Warn, Error, Highest };

// TRACE and DEBUG are debug, FATAL the highest level; OFF, an unset level and anything else
// count as info.
RecordLevel ToRecordLevel(const LogLevel& level);

class recordWriter {
 public:
  // On a throttled output each level writes its first kFirst lines of a window, then every
  // kThereafter-th line of it.
  static constexpr int64_t kFirst = 100;
  static constexpr int64_t kThereafter = 100;

  recordWriter(std::shared_ptr<utils::Writer> output, RecordLevel threshold, bool throttled);

  // Whether a line at level, written at now, goes out. Only lines at or above the threshold
  // count towards the throttle. A level's window opens with its first line after the previous
  // window has ended and lasts one second.
  bool Admit(RecordLevel level, const json::Time& now);
  // Writes an admitted line in one write; a failure is reported on standard error.
  void Write(std::string_view line);

 private:
  struct window {
    json::Time end;  // the zero time: no window open yet
    int64_t count = 0;
  };

  std::shared_ptr<utils::Writer> output_;
  RecordLevel threshold_;
  bool throttled_;
  std::mutex mu_;
  std::array<window, 5> windows_;
};

// The record writer for an instance's settings: the destination's output (FILE writes into
// file, the text form's rotating writer; only FILE is not throttled) and the threshold of the
// configured level. MEMORY fails unless the hosting program has provided a memory output.
Result<std::shared_ptr<recordWriter>> NewRecordWriter(const Destination& destination,
                                                      const LogLevel& configured,
                                                      std::shared_ptr<utils::Writer> file);

// Provides the output named "memory://" that the MEMORY destination's JSON lines go to; null
// takes it away again. Record writers already built keep the output they were built with.
void SetMemoryOutput(std::shared_ptr<utils::Writer> output);

}  // namespace kelvane::logger
