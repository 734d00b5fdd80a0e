// The operations that take a request context instead of a transaction string.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/logger/hosts/context.h"
#include "runtime/logger/testLogger.h"

namespace kelvane::logger {
namespace {

using testing::capture;
using testing::fixedClock;
using testing::hostOf;
using testing::linesOf;

// Both ids are set, so a test can tell whether a form of the line writes them or drops them.
const context::Context kCtx({.TransactionID = "X", .RequestID = "Y"});

// The source field keeps only the last directory and the file name, so this prefix has to change
// if the test file is moved or renamed.
std::string at(int line) { return "hosts/contextOperations_test.cpp:" + std::to_string(line); }

TEST(ContextOperations, TextLineHasAnEmptyTransactionField) {
  Config c;
  c.Name = "context text";
  auto cap = capture(c);
  auto log = With(*cap.log, {fixedClock(json::Time{1772600767, 120000000, 0})});
  // Holds the number of the ErrorC line; the call must stay directly beneath it.
  const int line = __LINE__ + 1;
  ErrorC(*log, kCtx, "Unable to fetch Data", "code %d", 5);
  // The two spaces after "svc" enclose the empty transaction field: the id "X" from the context
  // does not reach a text line.
  EXPECT_EQ(cap.out->text, "2026/03/04 05:06:07.120000 " + hostOf(*cap.log) + " svc  " + at(line) +
                               ": ERROR  Unable to fetch Data code 5\n");
}

TEST(ContextOperations, FilterAndComposeLikeTheirCounterparts) {
  Config c;
  c.Name = "context filter";
  c.LogLevel = LogLevel::WARN;
  auto cap = capture(c);
  TraceC(*cap.log, kCtx, "trace");
  DebugC(*cap.log, kCtx, "debug");
  InfoC(*cap.log, kCtx, "info");
  WarnC(*cap.log, kCtx, "warn %s", "w");
  // The message id is part of the format.
  ErrorC(*cap.log, kCtx, "id%d", "error %s", 7, "e");
  FatalC(*cap.log, kCtx, "Response Failure", "fatal");
  const auto got = linesOf(cap.out->text);
  ASSERT_EQ(got.size(), 3u) << cap.out->text;
  EXPECT_TRUE(got[0].ends_with(": WARN   warn w")) << got[0];
  // "id%d" takes the 7 and "error %s" takes the "e", so the arguments run through id and message
  // in that order.
  EXPECT_TRUE(got[1].ends_with(": ERROR  id7 error e")) << got[1];
  EXPECT_TRUE(got[2].ends_with(": FATAL  Response Failure fatal")) << got[2];
}

TEST(ContextOperations, JSONLineNamesTheCallSiteAndTheContext) {
  Config c;
  c.Name = "context json";
  c.LogLevel = LogLevel::TRACE;
  auto cap = testing::captureJSON(c);
  const int line = __LINE__ + 1;
  DebugC(*cap.log, kCtx, "d");
  const auto doc = nlohmann::json::parse(cap.out->text);
  EXPECT_EQ(doc["Caller"], at(line));
  EXPECT_EQ(doc["Event"]["Type"], "DEBUG");
  // nlohmann::json sorts object keys, so this proves names and values, not the order in which they
  // were written.
  EXPECT_EQ(doc["Resource"].dump(), R"({"CorrelationId":"X","RequestId":"Y"})");
}

}  // namespace
}  // namespace kelvane::logger
