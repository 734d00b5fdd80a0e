/*
 * Exercises the threshold, the throttle and the outputs of the record writer behind JSON lines.
 * The counting rules are tried directly on Admit with times passed in, so no test has to wait for
 * a window to end. Further tests go through whole loggers to show which outputs are throttled,
 * with a fixed clock that holds all their calls in one window. The memory output is shared state
 * that a writer picks up when it is built, so it is set before and cleared afterwards.
 */
#include "runtime/logger/hosts/recordWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "runtime/logger/testLogger.h"

namespace kelvane::logger {
namespace {
namespace fs = std::filesystem;

using testing::fixedClock;
using testing::linesOf;

// Starts a quarter into a second, so a window tied to whole clock seconds instead of to its first
// line would fail the tests.
const json::Time kStart{1772600767, 250000000, 0};

// Carries full seconds over: 250000000 + 999999999 gives 1249999999, that is one more second and
// 249999999 ns. Expects nanos not to be negative.
json::Time after(const json::Time& t, int64_t nanos) {
  const int64_t total = t.nanos + nanos;
  return json::Time{t.unixSeconds + total / 1000000000, static_cast<int32_t>(total % 1000000000),
                    0};
}

// The 1-based numbers of the calls that were admitted.
std::vector<int> admitted(recordWriter& w, RecordLevel level, int calls, const json::Time& at,
                          int first = 1) {
  std::vector<int> out;
  for (int i = first; i < first + calls; ++i) {
    // The count is kept in w; first only shifts the numbers reported here, so it has to continue
    // from the calls already made in the window.
    if (w.Admit(level, at)) out.push_back(i);
  }
  return out;
}

std::vector<int> firstHundredAnd(std::initializer_list<int> more) {
  std::vector<int> out;
  for (int i = 1; i <= 100; ++i) out.push_back(i);
  out.insert(out.end(), more);
  return out;
}

TEST(Throttling, FirstHundredThenEveryHundredthPerLevel) {
  recordWriter w(Discard(), RecordLevel::Debug, true);
  // Of 350 calls the first hundred pass, then numbers 200 and 300; the next would be 400.
  EXPECT_EQ(admitted(w, RecordLevel::Error, 350, kStart), firstHundredAnd({200, 300}));
  // Each level counts on its own.
  EXPECT_EQ(admitted(w, RecordLevel::Info, 150, kStart), firstHundredAnd({}));
  EXPECT_EQ(admitted(w, RecordLevel::Highest, 1, kStart), std::vector<int>{1});
}

TEST(Throttling, AWindowLastsOneSecondFromItsFirstLine) {
  recordWriter w(Discard(), RecordLevel::Debug, true);
  EXPECT_EQ(admitted(w, RecordLevel::Warn, 150, kStart).size(), 100u);
  // One nanosecond short of a second the window still counts on: lines 151..300.
  EXPECT_EQ(admitted(w, RecordLevel::Warn, 150, after(kStart, 999999999), 151),
            (std::vector<int>{200, 300}));
  // A second after its first line a new window opens.
  EXPECT_EQ(admitted(w, RecordLevel::Warn, 150, after(kStart, 1000000000)), firstHundredAnd({}));
}

TEST(Throttling, UnthrottledOutputWritesEveryLine) {
  recordWriter w(Discard(), RecordLevel::Debug, false);
  EXPECT_EQ(admitted(w, RecordLevel::Error, 350, kStart).size(), 350u);
}

TEST(Throttling, LinesBelowTheThresholdAreNeitherWrittenNorCounted) {
  recordWriter w(Discard(), RecordLevel::Warn, true);
  EXPECT_TRUE(admitted(w, RecordLevel::Info, 10, kStart).empty());
  EXPECT_TRUE(admitted(w, RecordLevel::Debug, 10, kStart).empty());
  EXPECT_EQ(admitted(w, RecordLevel::Warn, 100, kStart).size(), 100u);
}

// 150 Error calls within one second through a JSON logger on the given destination; returns
// the lines that arrived.
size_t errorLinesWritten(const std::string& name, const Destination& d, const std::string& format,
                         const std::string& file = "") {
  Config c;
  c.Name = name;
  c.Destination = d;
  c.LogFormat = format;
  c.FileName = file;
  Log* registered = Create(c).log;
  // All 150 calls carry the same time, so they share one window however slowly the test runs.
  auto log = With(*registered, {fixedClock(kStart)});
  testing::fdCapture err(STDERR_FILENO);
  for (int i = 0; i < 150; ++i) log->Error("T", "Unable to fetch Data", "line %d", i);
  std::string text = err.Release();
  // For a file destination the lines are counted in the file, and what was captured from standard
  // error is discarded.
  if (!file.empty()) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  return linesOf(text).size();
}

TEST(Throttling, StandardErrorGetsHundredOfHundredFiftyErrorsTheFileAll) {
  // mkdtemp overwrites the X's in place, so it needs a writable array and not a string literal.
  char tmpl[] = "/tmp/kelvane-throttle-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  EXPECT_EQ(errorLinesWritten("throttle stderr", Destination::STDERR, "JSON"), 100u);
  EXPECT_EQ(errorLinesWritten("throttle file", Destination::FILE, "JSON", dir + "/json.log"), 150u);
  // The text form, the one the plug-in writes, is never throttled.
  EXPECT_EQ(errorLinesWritten("throttle text", Destination::STDERR, "Text"), 150u);
  fs::remove_all(dir);
}

TEST(Throttling, EventsCountAsInfo) {
  Config c;
  c.Name = "throttle events";
  auto cap = testing::captureJSON(c);
  auto log = With(*cap.log, {fixedClock(kStart)});
  for (int i = 0; i < 60; ++i) log->Info("T", "m");
  for (int i = 0; i < 60; ++i) LogEvent(*log, {}, Event{});
  log->Warn("T", "m");
  // The 60 Info lines and 60 events share one count, so 100 of the 120 pass; the Warn line has its
  // own count and makes 101.
  EXPECT_EQ(linesOf(cap.out->text).size(), 101u);
}

TEST(RecordWriter, MemoryOutputOnlyWhenTheHostProvidesOne) {
  SetMemoryOutput(nullptr);
  // Without an output there is no writer at all, which callers have to check for before using the
  // result.
  EXPECT_FALSE(NewRecordWriter(Destination::MEMORY, LogLevel::INFO, nullptr).has_value());
  auto memory = std::make_shared<utils::StringWriter>();
  SetMemoryOutput(memory);
  auto w = NewRecordWriter(Destination::MEMORY, LogLevel::INFO, nullptr);
  SetMemoryOutput(nullptr);
  ASSERT_TRUE(w.has_value());
  (*w)->Write("line\n");
  // The setting has been cleared by now, yet the line arrives: the writer holds on to the output
  // it was built with.
  EXPECT_EQ(memory->text, "line\n");

  // A JSON logger built on MEMORY without it works and writes nowhere, even once an output
  // has been provided later.
  Config c;
  c.Name = "memory without output";
  c.Destination = Destination::MEMORY;
  c.LogFormat = kFormatJSON;
  CreateResult r = Create(c);
  ASSERT_EQ(r.err, nullptr);
  SetMemoryOutput(memory);
  r.log->Info("T", "dropped");
  LogEvent(*r.log, {}, Event{});
  SetMemoryOutput(nullptr);
  EXPECT_EQ(memory->text, "line\n");
}

// A writer whose every write fails.
class failingWriter final : public utils::Writer {
 public:
  kelvane::Error Write(std::string_view) override { return errors::New("disk full"); }
};

TEST(RecordWriter, AFailedWriteIsReportedOnStandardError) {
  recordWriter w(std::make_shared<failingWriter>(), RecordLevel::Info, false);
  testing::fdCapture err(STDERR_FILENO);
  w.Write("{}\n");
  const auto got = linesOf(err.Release());
  // Exactly one line: the report appears, and the record that could not be written is not repeated
  // beside it.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].ends_with("Z write error: disk full")) << got[0];
}

}  // namespace
}  // namespace kelvane::logger
