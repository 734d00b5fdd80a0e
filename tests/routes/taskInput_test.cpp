/*
 * Checks how a task is decoded from base64 JSON, first from a plain string and then from a request
 * body. The table drives transformTaskInput through good and bad text and compares exact error
 * messages. The getTaskInput tests add the reader and the log: a missing body fails silently, an
 * unreadable or undecodable one fails with a logged line, and a good one logs nothing. Each of
 * those tests captures its log under its own test name.
 */
#include "routes/taskInput.h"

#include <gtest/gtest.h>

#include "runtime/logger/testLogger.h"
#include "utils/base64.h"

namespace kelvane::routes {
namespace {

using utils::Base64Encode;

// The key "extra" is not among the fields checked below; the rows that use this text show that its
// presence does not make decoding fail.
const std::string kFull =
    R"({"subType":"processes","action":"send","webhook":"https://agent.local/hook",)"
    R"("scheduleTimeoutInSeconds":30,"dataCompressionType":"gzip","extra":[1]})";

// The fields after err have defaults, so a row that expects an error can stop there; the loop
// doesn't look at them in that case.
struct TaskCase {
  const char* name;
  std::string body;
  std::string err;  // empty: decodes
  std::string webhook = "";
  std::string compression = "";
  int64_t timeout = 0;
};

TEST(TransformTaskInput, Table) {
  std::string full = Base64Encode(kFull);
  // The breaks fall after 10 and 17 characters, neither a multiple of four, so they split base64
  // groups in the middle as well as trailing the text.
  std::string withBreaks =
      full.substr(0, 10) + "\r\n" + full.substr(10, 7) + "\n" + full.substr(17) + "\r\n";
  // The byte number in an error is a zero-based offset into the input. "e30=" encodes "{}", so
  // "e30" fails at 3, where the padding should be, and "e30=e30=" fails at 4, the first byte after
  // it. A tab after data is an error too, yet input of nothing but white space counts as empty.
  const TaskCase cases[] = {
      {"valid", full, "", "https://agent.local/hook", "gzip", 30},
      {"CR and LF anywhere", withBreaks, "", "https://agent.local/hook", "gzip", 30},
      {"missing fields", Base64Encode(R"({"dataCompressionType":"br"})"), "", "", "br"},
      {"empty object", Base64Encode("{}"), "", "", ""},
      {"plain JSON", kFull, "illegal base64 data at input byte 0"},
      {"array", Base64Encode(R"([{"webhook":"x"}])"), "JSONFailedToDeserialize"},
      {"closing brace", Base64Encode(R"(}{"webhook":"x"})"), "JSONInvalidStream"},
      {"closing bracket", Base64Encode("]"), "JSONInvalidStream"},
      {"wrong value kind", Base64Encode(R"({"webhook":5})"), "JSONFailedToDeserialize"},
      {"padding missing", "e30", "illegal base64 data at input byte 3"},
      {"padding misplaced", "e3=0", "illegal base64 data at input byte 2"},
      {"data after padding", "e30=e30=", "illegal base64 data at input byte 4"},
      {"URL alphabet", "e30_", "illegal base64 data at input byte 3"},
      {"blank inside", "e3 0=", "illegal base64 data at input byte 2"},
      {"tab", "e30=\t", "illegal base64 data at input byte 4"},
      {"empty", "", "transforming empty task input message is invalid operation"},
      {"blank", " \r\n\t ", "transforming empty task input message is invalid operation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new task for each row, so no field decoded earlier can satisfy a later check.
    model::WebhookScheduleTask task;
    Error err = transformTaskInput(c.body, task);
    if (!c.err.empty()) {
      ASSERT_NE(err, nullptr);
      EXPECT_EQ(err->Error(), c.err);
      continue;
    }
    ASSERT_EQ(err, nullptr) << err->Error();
    EXPECT_EQ(task.Webhook, c.webhook);
    EXPECT_EQ(task.DataCompressionType, c.compression);
    EXPECT_EQ(task.ScheduleTimeoutInSeconds, c.timeout);
  }
}

class failingReader final : public utils::Reader {
 public:
  Result<size_t> Read(char*, size_t) override { return Fail(errors::New("connection reset")); }
};

logger::testing::captured errorLog() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  logger::Config c;
  c.Name = std::string("taskInput-") + info->name();
  return logger::testing::capture(c);
}

// Counts overlapping matches too, as each search starts one character after the last hit: "aa" is
// found twice in "aaa".
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(GetTaskInput, MissingBodyFailsWithoutALine) {
  auto cap = errorLog();
  plugin::protocol::Request r;
  auto task = getTaskInput(r, *cap.log);
  ASSERT_FALSE(task);
  EXPECT_EQ(task.error()->Error(), "get task input received request body as nil");
  EXPECT_EQ(cap.out->text, "");
}

TEST(GetTaskInput, UnreadableBodyIsLogged) {
  auto cap = errorLog();
  plugin::protocol::Request r;
  r.Body = std::make_shared<failingReader>();
  auto task = getTaskInput(r, *cap.log);
  ASSERT_FALSE(task);
  EXPECT_EQ(task.error()->Error(), "connection reset");
  // The search is for plain text, so the '*' must appear in the logged line itself; it is no
  // wildcard.
  EXPECT_EQ(count(cap.out->text,
                  "ERROR  Unable to fetch Data getTaskInput failed as error occur "
                  "while read request body : *connection reset\n"),
            1u)
      << cap.out->text;
}

TEST(GetTaskInput, BadBodyIsLoggedOnce) {
  auto cap = errorLog();
  plugin::protocol::Request r;
  r.Body = std::make_shared<utils::StringReader>("  \n");
  auto task = getTaskInput(r, *cap.log);
  ASSERT_FALSE(task);
  EXPECT_EQ(count(cap.out->text,
                  "ERROR  Unable to fetch Data Error occur while transforming task "
                  "input body : *transforming empty task input message is "
                  "invalid operation\n"),
            1u)
      << cap.out->text;
  // One newline in the whole log means that no other line was written beside the expected one.
  EXPECT_EQ(count(cap.out->text, "\n"), 1u);
}

TEST(GetTaskInput, DecodesTheWholeBody) {
  auto cap = errorLog();
  plugin::protocol::Request r;
  r.Body = std::make_shared<utils::StringReader>(Base64Encode(kFull));
  auto task = getTaskInput(r, *cap.log);
  ASSERT_TRUE(task) << task.error()->Error();
  EXPECT_EQ(task->SubType, "processes");
  EXPECT_EQ(task->Action, "send");
  EXPECT_EQ(task->Webhook, "https://agent.local/hook");
  EXPECT_EQ(cap.out->text, "");
}

}  // namespace
}  // namespace kelvane::routes
