/*
 * Pins the exact text of JSON log lines and the rules that decide what goes into them. Some tests
 * hand finished records straight to JSONLine; the others send calls through a logger and compare
 * or parse the captured output. Where Update rebuilds a logger on the memory output, that output
 * has to be set before the call, because it is picked up while the record writer is being built.
 */
#include "runtime/logger/hosts/jsonLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "json/encode.h"
#include "runtime/logger/hosts/context.h"
#include "runtime/logger/testLogger.h"

namespace kelvane::logger {
namespace {

using testing::captureJSON;
using testing::fixedClock;
using testing::hostOf;
using testing::linesOf;

const json::Time kNow{1772600767, 120000000, 0};  // 2026-03-04T05:06:07.12Z

// Puts a fixed clock ahead of the caller's options, so that the Date of a line can be compared
// character by character.
std::unique_ptr<Log> atFixedTime(Log& log, Options more = {}) {
  more.insert(more.begin(), fixedClock(kNow));
  return With(log, more);
}

// Returns ready-made JSON, which a line must embed as an object and not quote as a string.
class audit final : public ObjectMarshaler {
 public:
  Result<std::string> MarshalJSON() const override { return std::string(R"({"who":"me"})"); }
};

// Cannot be encoded, so the text of its error can be looked for in the place where the object
// would have stood.
class brokenAudit final : public ObjectMarshaler {
 public:
  Result<std::string> MarshalJSON() const override { return Fail(errors::New("no audit")); }
};

// The 5 nanoseconds force a fraction of nine digits, .000000005, and Data is listed as b, a, obj
// because the output is expected in sorted order.
Event fullEvent() {
  Event e;
  e.Date = json::Time{1772600767, 5, 0};
  e.Source = "src";
  e.LogLevel = "WARN";
  e.Message = "m";
  e.ID = "e-1";
  e.Description = "d";
  e.Duration = 42;
  e.Error = logger::Error{"E7", "boom", "io", "at x"};
  e.Data = {{"b", 2}, {"a", "x"}, {"obj", std::shared_ptr<const ObjectMarshaler>(new audit)}};
  e.Audit = std::make_shared<audit>();
  return e;
}

// Each value is different, so two swapped fields would show. The order is that of the standard
// form: client, partner, correlation, request, user, company, site, agent, endpoint.
const Resource kFullResource{"c", "p", "x", "r", "u", "co", "s", "a", "ep"};

TEST(JSONLine, AnInfoLineThroughTheLogger) {
  Config c;
  c.Name = "json layout";
  c.ServiceName = "KELVANE";
  auto cap = captureJSON(c);
  auto log = atFixedTime(*cap.log);
  // Holds the number of the Info line, so the two lines must stay adjacent.
  const int line = __LINE__ + 1;
  log->Info("T", "Starting %s <%d>", "\"KELVANE\"", 1);
  EXPECT_EQ(cap.out->text,
            R"({"Caller":"hosts/jsonLine_test.cpp:)" + std::to_string(line) +
                R"(","Event":{"Date":"2026-03-04T05:06:07.12Z","Type":"INFO",)"
                R"("Message":"Starting \"KELVANE\" \u003c1\u003e"},)"
                R"("Host":{"HostName":")" +
                hostOf(*cap.log) +
                R"("},"Service":{"Name":"KELVANE"},"Resource":{"CorrelationId":"T"}})"
                "\n");
}

TEST(JSONLine, StandardOutputGetsOneObjectWithTheRecordsOnly) {
  Config c;
  c.Name = "json stdout";
  c.ServiceName = "KELVANE";
  c.Destination = Destination::STDOUT;
  c.LogFormat = kFormatJSON;
  Log* log = Create(c).log;
  testing::fdCapture out(STDOUT_FILENO);
  log->Error("T", "Response Failure", "code %d", 500);
  const auto got = linesOf(out.Release());
  ASSERT_EQ(got.size(), 1u);
  // ordered_json keeps the keys as they were read. The plain json type would sort them, putting
  // Resource before Service, and the comparison of keys would fail.
  const auto doc = nlohmann::ordered_json::parse(got[0]);
  std::vector<std::string> keys;
  for (const auto& [k, v] : doc.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"Caller", "Event", "Host", "Service", "Resource"}));
  EXPECT_EQ(doc["Event"]["Type"], "ERROR");
  EXPECT_EQ(doc["Event"]["Message"], "Response Failure code 500");
  EXPECT_EQ(doc["Service"].dump(), R"({"Name":"KELVANE"})");
  EXPECT_EQ(doc["Resource"].dump(), R"({"CorrelationId":"T"})");
}

TEST(JSONLine, RecordKeysDifferFromTheirStandardJSONTags) {
  const Event e = fullEvent();
  const Service service{"n", "v", "o", "b", "c", "bv", "e"};
  // Data entries sit among the event's own keys, after "Error" and before "Audit"; the error
  // id is "ID"; the request id comes last and every id ends in "Id".
  EXPECT_EQ(JSONLine("/home/src/dir/f.cpp", 7, e, Host{}, service, kFullResource),
            R"({"Caller":"dir/f.cpp:7","Event":{"Date":"2026-03-04T05:06:07.000000005Z",)"
            R"("Source":"src","Type":"WARN","Message":"m","Id":"e-1","Description":"d",)"
            R"("Duration":42,"Error":{"ID":"E7","Message":"boom","Type":"io","StackTrace":"at x"},)"
            R"("a":"x","b":2,"obj":{"who":"me"},"Audit":{"who":"me"}},"Host":{},)"
            R"("Service":{"Name":"n","Version":"v","Owner":"o","BuildNumber":"b","CommitId":"c",)"
            R"("BuildVersion":"bv","Environment":"e"},"Resource":{"ClientId":"c","PartnerId":"p",)"
            R"("CorrelationId":"x","UserId":"u","CompanyId":"co","SiteId":"s","AgentId":"a",)"
            R"("EndpointId":"ep","RequestId":"r"}})"
            "\n");
  // The standard form: "Id" for the error, Data as an object, the resource in record order.
  EXPECT_EQ(*json::MarshalCompact(LogContent{e, kFullResource}),
            R"({"Event":{"Date":"2026-03-04T05:06:07.000000005Z","Source":"src","Type":"WARN",)"
            R"("Message":"m","Id":"e-1","Description":"d","Duration":42,)"
            R"("Error":{"Id":"E7","Message":"boom","Type":"io","StackTrace":"at x"},)"
            R"("Data":{"a":"x","b":2,"obj":{"who":"me"}},"Audit":{"who":"me"}},)"
            R"("Resource":{"ClientID":"c","PartnerID":"p","CorrelationID":"x","RequestID":"r",)"
            R"("UserID":"u","CompanyID":"co","SiteID":"s","AgentID":"a","EndpointID":"ep"}})");
  // Host and Service have the same keys in both forms; the differences lie in the event and the
  // resource.
  EXPECT_EQ(*json::MarshalCompact(Host{"h"}), R"({"HostName":"h"})");
  EXPECT_EQ(*json::MarshalCompact(service),
            R"({"Name":"n","Version":"v","Owner":"o","BuildNumber":"b","CommitId":"c",)"
            R"("BuildVersion":"bv","Environment":"e"})");
}

TEST(JSONLine, EmptyFieldsAreLeftOutButTheDateAndRecordsStay) {
  EXPECT_EQ(JSONLine("", 0, Event{}, Host{}, Service{}, Resource{}),
            R"({"Caller":"????:0","Event":{"Date":"0001-01-01T00:00:00Z"},"Host":{},)"
            R"("Service":{},"Resource":{}})"
            "\n");
  EXPECT_EQ(*json::MarshalCompact(LogContent{}),
            R"({"Event":{"Date":"0001-01-01T00:00:00Z"},"Resource":{}})");
}

// NaN has no JSON form and the audit object fails to encode. The error text takes the place of
// each as a string, so one bad value does not cost the rest of the line.
TEST(JSONLine, AValueWithoutJSONFormIsWrittenAsItsError) {
  Event e;
  e.Data = {{"bad", std::nan("")}, {"ok", 1}};
  e.Audit = std::make_shared<brokenAudit>();
  const std::string line = JSONLine("f.cpp", 1, e, Host{}, Service{}, Resource{});
  EXPECT_NE(line.find(R"("bad":"unsupported value: NaN","ok":1,"Audit":"no audit"})"),
            std::string::npos)
      << line;
  // The search above looks at a fragment only; this makes sure that the line as a whole still
  // parses.
  EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST(JSONLine, ResourceOfALine) {
  // Filled by position, in an order that differs from Resource: partner, user, company, site,
  // endpoint, agent, client, transaction, request.
  const context::contextData all{"P", "U", "Co", "S", "E", "A", "C", "X", "Y"};
  struct testCase {
    const char* name;
    context::Context attached;  // by an option
    std::function<void(Log&)> call;
    const char* want;
  };
  const std::vector<testCase> cases = {
      {"ordinary operation", {}, [](Log& l) { l.Info("T", "m"); }, R"({"CorrelationId":"T"})"},
      {"ErrorC with transaction and request id",
       {},
       [](Log& l) {
         ErrorC(l, context::Context({.TransactionID = "X", .RequestID = "Y"}), "id", "m");
       },
       R"({"CorrelationId":"X","RequestId":"Y"})"},
      {"context operation without transaction id has no fallback",
       {},
       [](Log& l) { WarnC(l, context::Context({.UserID = "U", .RequestID = "Y"}), "m"); },
       R"({"UserId":"U","RequestId":"Y"})"},
      {"context without data", {}, [](Log& l) { InfoC(l, {}, "m"); }, "{}"},
      {"every identifier",
       {},
       [&](Log& l) { FatalC(l, context::Context(all), "id", "m"); },
       R"({"ClientId":"C","PartnerId":"P","CorrelationId":"X","UserId":"U","CompanyId":"Co",)"
       R"("SiteId":"S","AgentId":"A","EndpointId":"E","RequestId":"Y"})"},
      {"attached context falls back to the transaction", context::Context({.ClientID = "C"}),
       [](Log& l) { l.Info("T", "m"); }, R"({"ClientId":"C","CorrelationId":"T"})"},
      {"attached context's transaction id wins", context::Context({.TransactionID = "X"}),
       [](Log& l) { l.Info("T", "m"); }, R"({"CorrelationId":"X"})"},
      {"a context operation ignores the attached context", context::Context({.ClientID = "C"}),
       [](Log& l) { InfoC(l, context::Context({.SiteID = "S"}), "m"); }, R"({"SiteId":"S"})"},
  };
  Config c;
  c.Name = "json resource";
  auto cap = captureJSON(c);
  for (const auto& tc : cases) {
    cap.out->text.clear();
    // The option is given in each case, so those with an empty context also show that attaching
    // one adds nothing to the line.
    auto log = With(*cap.log, {testing::withContext(tc.attached)});
    tc.call(*log);
    const std::string prefix = R"("Resource":)";
    // Resource is the last key, so after the prefix come its object, the brace that closes the
    // line and the newline. That is why "}\n" is added to the wanted text.
    const auto at = cap.out->text.rfind(prefix);
    ASSERT_NE(at, std::string::npos) << tc.name << ": " << cap.out->text;
    EXPECT_EQ(cap.out->text.substr(at + prefix.size()), std::string(tc.want) + "}\n") << tc.name;
  }
}

TEST(JSONLine, DataAttachedByAnOption) {
  Config c;
  c.Name = "json data";
  auto cap = captureJSON(c);
  auto log = With(*cap.log, {testing::withData("tenant", 7)});
  log->Info("T", "m");
  // The entry sits directly among the event's keys, behind Message, and 7 stays a number; the
  // brace after it closes the event.
  EXPECT_NE(cap.out->text.find(R"("Message":"m","tenant":7},)"), std::string::npos)
      << cap.out->text;
  cap.out->text.clear();
  // The original logger must not have gained the entry: the option belongs to the logger that With
  // returned.
  cap.log->Info("T", "m");
  EXPECT_EQ(cap.out->text.find("tenant"), std::string::npos) << cap.out->text;
}

// Letters of the lines written: T race, D ebug, I nfo, W arn, E rror, F atal, and V for an event.
std::string writtenJSON(Log& log, utils::StringWriter& out) {
  out.text.clear();
  log.Trace("t", "m");
  log.Debug("t", "m");
  log.Info("t", "m");
  log.Warn("t", "m");
  log.Error("t", "id", "m");
  log.Fatal("t", "id", "m");
  Event e;
  e.LogLevel = "EVENT";
  LogEvent(log, {}, e);
  std::string letters;
  for (const auto& line : linesOf(out.text)) {
    const std::string type = nlohmann::json::parse(line)["Event"]["Type"];
    // "EVENT" and "ERROR" start with the same letter, so an event is recognised by its whole type
    // and gets a V.
    letters += type == "EVENT" ? 'V' : type.front();
  }
  return letters;
}

// Ordinary calls and events are filtered differently, which is why the V comes and goes on its
// own: at WARN the result is "WEF" because an event ranks with the dropped Info line. A default
// LogLevel behaves like INFO.
TEST(JSONLine, ThresholdOfTheRecordWriter) {
  // Events pass at info, so OFF (read as info by the record writer) still writes them.
  const std::pair<LogLevel, const char*> cases[] = {
      {LogLevel::OFF, "V"},         {LogLevel::FATAL, "F"},    {LogLevel::ERROR, "EF"},
      {LogLevel::WARN, "WEF"},      {LogLevel::INFO, "IWEFV"}, {LogLevel::DEBUG, "DIWEFV"},
      {LogLevel::TRACE, "TDIWEFV"}, {LogLevel{}, "IWEFV"},
  };
  Config c;
  c.Name = "json threshold";
  c.Destination = Destination::MEMORY;
  c.LogFormat = kFormatJSON;
  auto cap = captureJSON(c);
  for (const auto& [level, want] : cases) {
    c.LogLevel = level;
    // Update picks up the memory output while it rebuilds the record writer. It therefore has to
    // be set before the call and can be withdrawn right after it, since the writer keeps what it
    // was given.
    SetMemoryOutput(cap.out);
    // The logger is changed in place, so a pointer obtained earlier remains the one to use.
    ASSERT_EQ(Update(c).log, cap.log);
    SetMemoryOutput(nullptr);
    EXPECT_EQ(writtenJSON(*cap.log, *cap.out), want) << level.name;
  }
}

TEST(JSONLine, UpdateRebuildsTheRecordWriterAndSetWriterLeavesIt) {
  Config c;
  c.Name = "json update";
  auto text = testing::capture(c);
  text.log->Info("T", "as text");
  ASSERT_EQ(linesOf(text.out->text).size(), 1u);

  auto json = std::make_shared<utils::StringWriter>();
  SetMemoryOutput(json);
  c.Destination = Destination::MEMORY;
  c.LogFormat = kFormatJSON;
  ASSERT_EQ(Update(c).log, text.log);
  SetMemoryOutput(nullptr);
  text.log->SetWriter(text.out);  // redirects text lines only
  text.log->Info("T", "as JSON");
  // Still the single line from before the update: setting a text writer neither brings the text
  // form back nor diverts the JSON line.
  EXPECT_EQ(linesOf(text.out->text).size(), 1u);
  ASSERT_EQ(linesOf(json->text).size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(json->text)["Event"]["Message"], "as JSON");
}

}  // namespace
}  // namespace kelvane::logger
