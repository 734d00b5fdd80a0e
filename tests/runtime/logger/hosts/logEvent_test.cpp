// LogEvent in the text and the JSON form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/logger/hosts/context.h"
#include "runtime/logger/hosts/event.h"
#include "runtime/logger/testLogger.h"

namespace kelvane::logger {
namespace {

using testing::capture;
using testing::captureJSON;
using testing::fixedClock;
using testing::hostOf;
using testing::linesOf;

const json::Time kNow{1772600767, 120000000, 0};  // 2026/03/04 05:06:07.12

// Must match the last directory and the name of this file, which is how a line shows its source.
std::string at(int line) { return "hosts/logEvent_test.cpp:" + std::to_string(line); }

TEST(LogEvent, TextFormCarriesEventAndResourceAsStandardJSON) {
  Event warn;
  // Half a second, where the logger's clock stands at .12, so the two times can be told apart: the
  // text form keeps the event's own Date in the JSON and stamps the line with the clock.
  warn.Date = json::Time{1772600767, 500000000, 0};
  warn.Source = "collector";
  warn.LogLevel = "WARN";
  warn.Message = "m <b>";
  Event bare;  // no error, no duration, zero date
  bare.LogLevel = "INFO";
  struct testCase {
    context::Context ctx;
    Event event;
    const char* want;  // the line after the source location
  };
  const testCase cases[] = {
      {context::Context({.TransactionID = "X", .RequestID = "Y"}), warn,
       R"(WARN {"Event":{"Date":"2026-03-04T05:06:07.5Z","Source":"collector","Type":"WARN",)"
       R"("Message":"m \u003cb\u003e"},"Resource":{"CorrelationID":"X","RequestID":"Y"}})"},
      {{}, bare, R"(INFO {"Event":{"Date":"0001-01-01T00:00:00Z","Type":"INFO"},"Resource":{}})"},
  };
  Config c;
  c.Name = "event text";
  auto cap = capture(c);
  auto log = With(*cap.log, {fixedClock(kNow)});
  for (const auto& tc : cases) {
    cap.out->text.clear();
    // Holds the number of the LogEvent line, which must follow directly.
    const int line = __LINE__ + 1;
    LogEvent(*log, tc.ctx, tc.event);
    // The transaction field is empty and the level is the event's own, unpadded.
    EXPECT_EQ(cap.out->text, "2026/03/04 05:06:07.120000 " + hostOf(*cap.log) + " svc  " +
                                 at(line) + ": " + tc.want + "\n");
  }
}

// An audit object that cannot write itself.
class failingAudit final : public ObjectMarshaler {
 public:
  Result<std::string> MarshalJSON() const override {
    return Fail(errors::New("audit trail unavailable"));
  }
};

// NaN and the failing audit object cannot be encoded. A JSON line replaces just the failed value,
// but the text form switches the whole record to a layout of bare field names.
TEST(LogEvent, TextFormFallsBackToFieldNamesWhenJSONFails) {
  Config c;
  c.Name = "event fallback";
  auto cap = capture(c);
  Event e;
  e.LogLevel = "INFO";
  e.Data = {{"ratio", std::nan("")}};
  e.Audit = std::make_shared<failingAudit>();
  LogEvent(*cap.log, context::Context({.TransactionID = "X"}), e);
  const auto got = linesOf(cap.out->text);
  ASSERT_EQ(got.size(), 1u);
  // ": INFO " is seven characters long, so adding 7 leaves the message from its opening brace
  // onwards.
  const std::string message = got[0].substr(got[0].find(": INFO ") + 7);
  EXPECT_TRUE(message.starts_with("{Event:{Date:")) << message;
  EXPECT_NE(message.find(" Data:map[ratio:NaN] "), std::string::npos) << message;
  // What kept the audit object from writing itself shows in its place.
  EXPECT_NE(message.find(" Audit:&audit trail unavailable}"), std::string::npos) << message;
  // This layout also lists identifiers that are empty, which the JSON forms leave out.
  EXPECT_NE(message.find("Resource:{ClientID: PartnerID: CorrelationID:X "), std::string::npos)
      << message;
}

TEST(LogEvent, JSONFormStampsTheCallersEvent) {
  Config c;
  c.Name = "event json";
  auto cap = captureJSON(c);
  auto log = With(*cap.log, {fixedClock(kNow)});
  Event e;
  // Far from the logger's clock, so a line that kept the caller's date would be noticed.
  e.Date = json::Time{1000, 0, 0};
  e.LogLevel = " WARN  ";
  e.Message = "m";
  e.Duration = 3;
  // emplace creates the error with nothing but its ID set; its empty fields must then be missing
  // from the line.
  e.Error.emplace().ID = "E1";
  // Holds the number of the LogEvent line, which must follow directly.
  const int line = __LINE__ + 1;
  LogEvent(*log, context::Context({.RequestID = "Y"}), e);
  // The date is the current time, the level trimmed, and the resource has no transaction
  // to fall back on.
  EXPECT_EQ(cap.out->text, R"({"Caller":")" + at(line) +
                               R"(","Event":{"Date":"2026-03-04T05:06:07.12Z","Type":"WARN",)"
                               R"("Message":"m","Duration":3,"Error":{"ID":"E1"}},)"
                               R"("Host":{"HostName":")" +
                               hostOf(*cap.log) +
                               R"("},"Service":{"Name":"svc"},"Resource":{"RequestId":"Y"}})"
                               "\n");
}

// The text form writes an event at whatever level is configured. The JSON form treats it as info,
// so WARN, ERROR and FATAL hold it back, while OFF lets it through because the record writer reads
// OFF as info.
TEST(LogEvent, NoLevelFilterButTheJSONThreshold) {
  struct testCase {
    LogLevel level;
    bool json;
    size_t want;
  };
  const testCase cases[] = {
      {LogLevel::OFF, false, 1}, {LogLevel::FATAL, false, 1}, {LogLevel::WARN, false, 1},
      {LogLevel::WARN, true, 0}, {LogLevel::ERROR, true, 0},  {LogLevel::FATAL, true, 0},
      {LogLevel::OFF, true, 1},  {LogLevel::INFO, true, 1},   {LogLevel::TRACE, true, 1},
  };
  int n = 0;
  for (const auto& tc : cases) {
    Config c;
    // The running number gives each case a logger name of its own, so that no case builds on the
    // settings of an earlier one.
    c.Name = "event filter " + std::to_string(n++);
    c.LogLevel = tc.level;
    auto cap = tc.json ? captureJSON(c) : capture(c);
    // The event carries no level text, so the outcome depends on the configured level and the
    // format alone.
    LogEvent(*cap.log, {}, Event{});
    EXPECT_EQ(linesOf(cap.out->text).size(), tc.want)
        << tc.level.name << (tc.json ? " JSON" : " text");
  }
}

// Needs a stack frame of its own for the call depth to count. noinline keeps it from being merged
// into the test, and the empty asm after the call prevents a tail call, which would give the frame
// up before LogEvent runs.
__attribute__((noinline)) void eventFromWrapper(Log& log) {
  LogEvent(log, {}, Event{});
  asm volatile("");
}

TEST(LogEvent, SourceIsTheCallSiteOrACallerFurtherOut) {
  Config c;
  c.Name = "event source";
  auto direct = capture(c);
  // Holds the number of the direct LogEvent call beneath it.
  const int line = __LINE__ + 1;
  LogEvent(*direct.log, {}, Event{});
  EXPECT_NE(direct.out->text.find(" " + at(line) + ": "), std::string::npos) << direct.out->text;

  c.Name = "event source relative";
  c.RelativeCallDepth = 1;
  auto relative = capture(c);
  // With a depth of 1 the source moves out by one frame, so the line of the wrapper's call is
  // expected, not that of LogEvent inside the wrapper.
  const int outer = __LINE__ + 1;
  eventFromWrapper(*relative.log);
  EXPECT_NE(relative.out->text.find(" " + at(outer) + ": "), std::string::npos)
      << relative.out->text;
}

}  // namespace
}  // namespace kelvane::logger
