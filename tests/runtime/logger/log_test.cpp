/*
 * Checks which calls write a line and what the line holds: level filtering, message formatting,
 * the reported call site and redirected output. Tests get a registered logger from capture(),
 * which points its output at a string, then cut that text up with lines(), messageOf() and
 * sourceOf(). Those helpers depend on the field order and on the fixed width of the time stamp.
 * Expected sources come from __LINE__, so the distance between such an expression and its logging
 * call must be kept. Each test needs a logger name of its own, because capture() reports a failure
 * when the name is already registered.
 */
#include "runtime/logger/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/logger/testLogger.h"

namespace kelvane::logger {
namespace {

using testing::capture;
using testing::fixedClock;

// Counts how often it is rendered, to show that a filtered call formats nothing.
struct counted {
  // Shared by all instances, so renderings of temporaries and copies add up; the filter test
  // resets it for each level.
  static inline int rendered = 0;
  std::string String() const {
    ++rendered;
    return "c";
  }
};

// Returns only lines that end in a line feed; a trailing piece without one is dropped, so "a\nb"
// gives just "a".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    out.push_back(text.substr(start, nl - start));
  }
  return out;
}

// The message of a text line: what follows the level's six characters and the blank.
std::string messageOf(const std::string& line) {
  // The time stamp with its blank, as in "2026/03/04 05:06:07.123456 ", takes 27 characters, so
  // the search starts at the host name. The first ": " after it ends the source field, provided no
  // earlier field contains one.
  auto src = line.find(": ", 27);
  // Skips the two characters of ": " and the seven of a padded level such as "INFO   ". For an
  // empty message the position equals the line's length, which substr accepts.
  return line.substr(src + 2 + 7);
}

TEST(Log, LineLayoutThroughTheLogger) {
  Config c;
  c.Name = "layout";
  c.ServiceName = "KELVANE";
  auto cap = capture(c);
  // The nanoseconds 123456789 must appear as .123456: they are cut off, since rounding would give
  // .123457.
  auto log = With(*cap.log, {fixedClock(json::Time{1772600767, 123456789, 0})});
  const int line = __LINE__ + 1;
  log->Info("kelvane", "Starting %s", "KELVANE");
  EXPECT_EQ(cap.out->text, "2026/03/04 05:06:07.123456 " + testing::hostOf(*cap.log) +
                               " KELVANE kelvane logger/log_test.cpp:" + std::to_string(line) +
                               ": INFO   Starting KELVANE\n");
}

TEST(Log, FilteringByConfiguredLevel) {
  // Letters of the calls that write: F atal, E rror, W arn, I nfo, D ebug, T race.
  const std::pair<LogLevel, const char*> cases[] = {
      {LogLevel::OFF, ""},         {LogLevel::FATAL, "F"},   {LogLevel::ERROR, "FE"},
      {LogLevel::WARN, "FEW"},     {LogLevel::INFO, "FEWI"}, {LogLevel::DEBUG, "FEWID"},
      {LogLevel::TRACE, "FEWIDT"}, {LogLevel{}, "FEWI"},
  };
  Config c;
  c.Name = "filter";
  auto cap = capture(c);
  // One registered logger is updated in place for each level. The unset level at the end of the
  // table must behave as INFO.
  for (const auto& [level, want] : cases) {
    c.LogLevel = level;
    c.Destination = Destination::DISCARD;
    ASSERT_EQ(Update(c).log, cap.log);
    // Update installs the output of the configured destination, so the string has to be attached
    // again in each round.
    cap.log->SetWriter(cap.out);
    cap.out->text.clear();
    counted::rendered = 0;
    cap.log->Fatal("t", "F", "%v", counted{});
    cap.log->Error("t", "E", "%v", counted{});
    cap.log->Warn("t", "W%v", counted{});
    cap.log->Info("t", "I%v", counted{});
    cap.log->Debug("t", "D%v", counted{});
    cap.log->Trace("t", "T%v", counted{});
    std::string written;
    // The first letter of each message identifies its call: "F c" comes from Fatal and "Wc" from
    // Warn.
    for (const auto& l : lines(cap.out->text)) written += messageOf(l).front();
    EXPECT_EQ(written, want) << level.name;
    // Each call has one counted argument, so there must be exactly one rendering per written line
    // and none for a filtered call.
    EXPECT_EQ(counted::rendered, static_cast<int>(written.size())) << level.name;
    EXPECT_EQ(cap.log->Level(), level.IsSet() ? level : LogLevel::INFO);
  }
}

TEST(Log, LevelFieldOfEachCall) {
  Config c;
  c.Name = "levels";
  c.LogLevel = LogLevel::TRACE;
  auto cap = capture(c);
  cap.log->Fatal("t", "id", "m");
  cap.log->Error("t", "id", "m");
  cap.log->Warn("t", "m");
  cap.log->Info("t", "m");
  cap.log->Debug("t", "m");
  cap.log->Trace("t", "m");
  // The level is padded to six characters and followed by a blank, hence two blanks after FATAL
  // and three after WARN.
  const char* want[] = {"FATAL  id m", "ERROR  id m", "WARN   m",
                        "INFO   m",    "DEBUG  m",    "TRACE  m"};
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 6u) << cap.out->text;
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(got[i].ends_with(want[i])) << got[i];
}

TEST(Log, ErrorAndFatalJoinMessageIdAndFormat) {
  Config c;
  c.Name = "join";
  auto cap = capture(c);
  cap.log->Error("t", "Unable to fetch Data", "reading %s failed", "/proc/meminfo");
  cap.log->Fatal("t", "Response Failure", "code %d", 500);
  // The message id is part of the format: its verb takes the first argument.
  cap.log->Error("t", "id%d", "value %s", 7, "x");
  // The format is processed even without arguments, so "%%" comes out as one percent sign.
  cap.log->ErrorWithLevel("t", 0, "100%%", "done");
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 4u) << cap.out->text;
  EXPECT_EQ(messageOf(got[0]), "Unable to fetch Data reading /proc/meminfo failed");
  EXPECT_EQ(messageOf(got[1]), "Response Failure code 500");
  EXPECT_EQ(messageOf(got[2]), "id7 value x");
  EXPECT_EQ(messageOf(got[3]), "100% done");
}

TEST(Log, OneLineFeedPerLine) {
  Config c;
  c.Name = "newline";
  auto cap = capture(c);
  // A line feed is added only when the finished message does not end in one, whether it came from
  // the format or, as in the next call, from an argument.
  cap.log->Info("t", "ends with one\n");
  cap.log->Info("t", "%s", "arg ends with one\n");
  cap.log->Info("t", "");
  cap.log->Info("t", "plain");
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 4u) << cap.out->text;
  EXPECT_EQ(messageOf(got[0]), "ends with one");
  EXPECT_EQ(messageOf(got[1]), "arg ends with one");
  EXPECT_EQ(messageOf(got[2]), "");
  EXPECT_EQ(messageOf(got[3]), "plain");
  EXPECT_TRUE(cap.out->text.ends_with("plain\n"));
}

TEST(Log, FatalReturns) {
  Config c;
  c.Name = "fatal";
  auto cap = capture(c);
  // Fatal only logs: it neither ends the process nor throws, so the second call is reached.
  cap.log->Fatal("t", "id", "first");
  cap.log->Fatal("t", "id", "second");
  EXPECT_EQ(lines(cap.out->text).size(), 2u);
}

// The source a line names, "dir/file:line".
std::string sourceOf(const std::string& line) {
  size_t start = 27;
  // Steps past the blanks after host, service and the call's first argument, leaving start on the
  // source. This works only while none of those three fields contains a blank.
  for (int blanks = 0; blanks < 3; ++start) blanks += line[start] == ' ';
  return line.substr(start, line.find(": ", start) - start);
}

std::string here(int line) { return "logger/log_test.cpp:" + std::to_string(line); }

int wrapperLine = 0;

// The call-depth tests count stack frames, so the wrappers have to keep theirs. noinline stops the
// function from merging into its caller, and the empty asm after the call stops the compiler from
// turning that call into a jump that drops the frame.
__attribute__((noinline)) void logFromWrapper(Log& log, int depth) {
  wrapperLine = __LINE__ + 1;
  log.InfoWithLevel("t", depth, "wrapped");
  asm volatile("");
}

__attribute__((noinline)) void errorFromWrapper(Log& log) {
  log.ErrorWithLevel("t", 1, "id", "wrapped");
  asm volatile("");
}

__attribute__((noinline)) int callWrapper(Log& log, int depth) {
  logFromWrapper(log, depth);
  // The line of the call just above. Returning a value after the call also keeps it from being the
  // function's last action.
  return __LINE__ - 1;
}

// Returns two call lines: first the one inside callWrapper, which depth 1 should name, then the
// one in this function, which depth 2 should name.
__attribute__((noinline)) std::pair<int, int> callWrapperTwice(Log& log, int depth) {
  int inner = callWrapper(log, depth);
  return {inner, __LINE__ - 1};
}

__attribute__((noinline)) int plainInfo(Log& log) {
  log.Info("t", "plain");
  return __LINE__ - 1;
}

__attribute__((noinline)) int callPlainInfo(Log& log) {
  int unused = plainInfo(log);
  // Uses the result as an asm input so that the call stays an ordinary one with work after it.
  asm volatile("" : : "r"(unused));
  return __LINE__ - 2;
}

TEST(Log, SourceIsTheCallSite) {
  Config c;
  c.Name = "source";
  auto cap = capture(c);
  const int line = __LINE__ + 1;
  cap.log->Info("t", "here");
  cap.log->Warn("t", std::string("from a std::string %d"), 1);
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(sourceOf(got[0]), here(line));
  EXPECT_EQ(sourceOf(got[1]), here(line + 1));
}

TEST(Log, CallDepthNamesCallersFurtherOut) {
  Config c;
  c.Name = "depth";
  auto cap = capture(c);
  auto [inner, outer] = callWrapperTwice(*cap.log, 1);
  (void)outer;
  auto [inner2, outer2] = callWrapperTwice(*cap.log, 2);
  (void)inner2;
  callWrapper(*cap.log, 0);
  const int errLine = __LINE__ + 1;
  errorFromWrapper(*cap.log);
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 4u) << cap.out->text;
  EXPECT_EQ(sourceOf(got[0]), here(inner)) << got[0];
  EXPECT_EQ(sourceOf(got[1]), here(outer2)) << got[1];
  // Depth 0 names the line inside the wrapper.
  EXPECT_EQ(sourceOf(got[2]), here(wrapperLine)) << got[2];
  EXPECT_EQ(sourceOf(got[3]), here(errLine)) << got[3];
  EXPECT_TRUE(messageOf(got[3]) == "id wrapped") << got[3];
}

TEST(Log, RelativeCallDepthAddsToEveryCall) {
  Config c;
  c.Name = "relative";
  c.RelativeCallDepth = 1;
  auto cap = capture(c);
  const int plain = callPlainInfo(*cap.log);
  auto [inner, outer] = callWrapperTwice(*cap.log, 1);
  (void)inner;
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 2u) << cap.out->text;
  EXPECT_EQ(sourceOf(got[0]), here(plain)) << got[0];
  // Configured depth 1 plus call depth 1: two steps out of the wrapper.
  EXPECT_EQ(sourceOf(got[1]), here(outer)) << got[1];
}

TEST(Log, CallDepthBeyondTheStackNamesAnUnknownCaller) {
  Config c;
  c.Name = "toodeep";
  auto cap = capture(c);
  // Far more steps than the stack has frames: the line must still be written, with a placeholder
  // as its source.
  cap.log->InfoWithLevel("t", 100000, "lost");
  auto got = lines(cap.out->text);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(sourceOf(got[0]), "????:0");
}

TEST(Log, SetWriterRedirectsLines) {
  Config c;
  c.Name = "setwriter";
  auto cap = capture(c);
  cap.log->Info("t", "to first");
  auto second = std::make_shared<utils::StringWriter>();
  cap.log->SetWriter(second);
  cap.log->Info("t", "to second");
  ASSERT_EQ(lines(cap.out->text).size(), 1u);
  EXPECT_EQ(messageOf(lines(cap.out->text)[0]), "to first");
  ASSERT_EQ(lines(second->text).size(), 1u);
  EXPECT_EQ(messageOf(lines(second->text)[0]), "to second");
  // The logger wraps the writer it is given in an adapter whose Close does not reach the writer,
  // as the write after Close below confirms.
  auto* wrapped = dynamic_cast<nopCloser*>(cap.log->GetWriter().get());
  ASSERT_NE(wrapped, nullptr);
  EXPECT_EQ(wrapped->Wrapped(), second);
  // Closing the output a logger was given leaves the writer usable.
  EXPECT_EQ(cap.log->GetWriter()->Close(), nullptr);
  cap.log->Info("t", "still");
  EXPECT_EQ(lines(second->text).size(), 2u);
  EXPECT_EQ(cap.log->Sync(), nullptr);
}

TEST(Log, WithSharesOutputAndSettingsButIsNotRegistered) {
  Config c;
  c.Name = "with";
  c.LogLevel = LogLevel::WARN;
  auto cap = capture(c);
  auto derived = With(*cap.log, {});
  EXPECT_EQ(derived->Level(), LogLevel::WARN);
  EXPECT_EQ(derived->GetWriter(), cap.log->GetWriter());
  derived->Info("t", "filtered");
  derived->Warn("t", "written");
  ASSERT_EQ(lines(cap.out->text).size(), 1u);
  // The lookup still finds the original, so deriving a logger does not replace the registered one.
  EXPECT_EQ(&GetViaName("with"), cap.log);
  // The copy's settings are its own.
  derived->SetWriter(std::make_shared<utils::StringWriter>());
  cap.log->Warn("t", "original still writes here");
  EXPECT_EQ(lines(cap.out->text).size(), 2u);
}

}  // namespace
}  // namespace kelvane::logger
