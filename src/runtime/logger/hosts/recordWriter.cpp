// For hosts other than the plug-in, which does not select it: the record writer of JSON lines
// (recordWriter.h).
#include "runtime/logger/hosts/recordWriter.h"

#include <tuple>

#include "runtime/logger/writer.h"

namespace kelvane::logger {
namespace {

// Decides whether a JSON line goes out and hands it to one output. NewRecordWriter picks the
// output and the threshold from the settings; a caller then asks Admit before Write, which filters
// nothing itself. Admit's windows are guarded by the writer's own mutex, the process-wide memory
// output by memoryMu.
std::mutex memoryMu;
// Callers hold memoryMu while they use the reference. The pointer is allocated once and not freed,
// so it stays usable during static destruction.
std::shared_ptr<utils::Writer>& memoryOutput() {
  static auto* w = new std::shared_ptr<utils::Writer>();
  return *w;
}

bool before(const json::Time& a, const json::Time& b) {
  return std::tie(a.unixSeconds, a.nanos) < std::tie(b.unixSeconds, b.nanos);
}

}  // namespace

RecordLevel ToRecordLevel(const LogLevel& level) {
  if (level == LogLevel::TRACE || level == LogLevel::DEBUG) return RecordLevel::Debug;
  if (level == LogLevel::WARN) return RecordLevel::Warn;
  if (level == LogLevel::ERROR) return RecordLevel::Error;
  if (level == LogLevel::FATAL) return RecordLevel::Highest;
  return RecordLevel::Info;
}

recordWriter::recordWriter(std::shared_ptr<utils::Writer> output, RecordLevel threshold,
                           bool throttled)
    : output_(std::move(output)), threshold_(threshold), throttled_(throttled) {}

bool recordWriter::Admit(RecordLevel level, const json::Time& now) {
  if (level < threshold_) return false;
  if (!throttled_) return true;
  std::lock_guard lock(mu_);
  // The enumerator's value is the index, so a new RecordLevel needs a larger windows_; the
  // enumerators' order also decides the threshold test above.
  window& w = windows_[static_cast<size_t>(level)];
  // The end is exclusive: a window opened at 10.5 s ends at 11.5 s, and a line at exactly 11.5 s
  // opens the next. If the clock steps back, the window stays open until its old end is reached.
  if (!before(now, w.end)) {
    w.end = json::Time{now.unixSeconds + 1, now.nanos, 0};
    w.count = 0;
  }
  ++w.count;
  return w.count <= kFirst || (w.count - kFirst) % kThereafter == 0;
}

void recordWriter::Write(std::string_view line) {
  if (kelvane::Error err = output_->Write(line)) {
    std::string report = json::Time::NowUTC().RFC3339();
    report.append(" write error: ").append(err->Error()).append("\n");
    // Standard error is the last resort: a failure there has nowhere left to go.
    (void)Stderr()->Write(report);
  }
}

Result<std::shared_ptr<recordWriter>> NewRecordWriter(const Destination& destination,
                                                      const LogLevel& configured,
                                                      std::shared_ptr<utils::Writer> file) {
  std::shared_ptr<utils::Writer> output;
  if (destination == Destination::FILE) {
    output = std::move(file);
  } else if (destination == Destination::STDOUT) {
    output = Stdout();
  } else if (destination == Destination::STDERR) {
    output = Stderr();
  } else if (destination == Destination::MEMORY) {
    std::lock_guard lock(memoryMu);
    output = memoryOutput();
    if (!output) return Fail(errors::New("no output is provided for memory://"));
  } else {
    output = Discard();
  }
  return std::make_shared<recordWriter>(std::move(output), ToRecordLevel(configured),
                                        destination != Destination::FILE);
}

void SetMemoryOutput(std::shared_ptr<utils::Writer> output) {
  std::lock_guard lock(memoryMu);
  memoryOutput() = std::move(output);
}

}  // namespace kelvane::logger
