/*
 * Answers two questions about the host: the state of its software RAID, and how many crashes are
 * worth reporting. The RAID path reads /proc/mdstat whole, checks that a personality is listed and
 * searches the text for a missing member. The reboot path applies two rules in turn, one for a
 * recent start and one for the last day of the month, both resting on the same crash count. Both
 * paths give a null record when there is nothing to report, and otherwise share newRecord for the
 * common fields.
 */
#include "collectors/softwareRaid.h"

#include <re2/re2.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"
#include "collectors/common/streamCloser.h"
#include "collectors/common/unmeasured.h"
#include "collectors/recordDefaults.h"
#include "exception/osError.h"
#include "procParser/splitLines.h"
#include "utils/transaction.h"

namespace kelvane::collectors::softwareRaid {
namespace {

// Compiled on the route's first use, not at start-up. Member numbers ("sda1[0]"), counts
// ("[2/2]") and progress bars ("[==>...]") hold other characters and do not match.
const RE2& memberMapPattern() {
  static const RE2 re(R"(\[([\[\]U_\s]+)\])", RE2::Latin1);
  return re;
}

}  // namespace

// Looks at each member map in turn and stops at the first with a "_", the mark of a member that is
// not up. In "[2/2] [UU]" only "[UU]" matches and the answer is false; "[2/1] [U_]" gives true.
bool checkSoftwareRAIDErrorState(std::string_view mdstat) {
  re2::StringPiece text(mdstat.data(), mdstat.size()), match;
  // The search resumes behind the last match. A match is at least three characters long, so pos
  // always moves forward and the loop ends.
  for (size_t pos = 0; memberMapPattern().Match(text, pos, text.size(), RE2::UNANCHORED, &match, 1);
       pos = match.end() - text.begin()) {
    if (match.find('_') != re2::StringPiece::npos) return true;
  }
  return false;
}

namespace {

constexpr const char* kMdstat = "/proc/mdstat";
constexpr const char* kUptime = "uptime -p";
constexpr const char* kUptimeSeconds = "cat /proc/uptime | awk '{print $1}'";
// Keeps the crash lines that hold the current month's short name; wc prints 0 when none are left.
constexpr const char* kCrashCount = "last -x | grep -i crash | grep `date +%b` | wc -l";
constexpr double kOneDay = 86400;
constexpr int32_t kLastDayMinimum = 10;  // the last-day rule reports only more crashes than this

const procParser::Config kMdstatConfig{procParser::ModeKeyValue, true, 0, ":"};

// "Personalities : [raid1] [raid6]" lists at least one personality after its key.
bool listsPersonality(const procParser::Data& mdstat) {
  const auto* line = mdstat.Find("Personalities");
  return line && line->Values.size() >= 2;
}

Result<std::string> readWhole(env::Env& env, const std::string& path) {
  auto stream = env.GetFileReader(path, kMaxProcTextBytes);
  if (!stream) return Fail(stream.error());
  streamCloser closer(**stream);
  return utils::ReadAll(**stream);
}

// The calendar day in UTC. Rounding down, not towards zero, also puts times before 1970 on the
// right day.
std::chrono::year_month_day dateOf(const json::Time& t) {
  using namespace std::chrono;
  return year_month_day{floor<days>(sys_seconds{seconds{t.unixSeconds}})};
}

}  // namespace

Result<std::string> stateReader::GetData() {
  auto whole = readWhole(*platform.env, kMdstat);
  if (!whole) {
    // A kernel without the md driver has no such file, which means no RAID rather than a failure;
    // other errors are passed on.
    if (errors::ErrnoOf(whole.error()) == ENOENT) return std::string();
    return Fail(whole.error());
  }
  utils::StringReader in(*whole);
  auto parsed = procParser::Parse(kMdstatConfig, in);
  if (!parsed) return Fail(parsed.error());
  std::string text;
  // The text is moved out only after it has been parsed. Without a personality it stays empty,
  // which the caller takes as no RAID.
  if (listsPersonality(*parsed)) text = std::move(*whole);
  log.Debug(utils::Transaction(), "Get Software Raid Data : %+v", text);
  return text;
}

// Runs a shell script and notes trouble under the figure's name. Text on standard error is noted
// but does not turn the result into a failure, so callers still get the output.
Result<std::string> stateReader::runOneLiner(std::string_view figure, const std::string& script) {
  env::CommandOutput run = platform.env->RunShell(script);
  auto out = env::shellOutcome(run);
  // A pipeline says its stages failed on standard error only: "last: not found", a usage text.
  if (!out) {
    unmeasured.Note(figure, script, out.error());
  } else if (!run.Stderr.empty()) {
    unmeasured.Note(figure, script, run.Stderr);
  }
  return out;
}

// Trims first so that the prefix is found, then again behind it: "up 2 hours, 5 minutes" gives "2
// hours, 5 minutes".
Result<std::string> stateReader::GetUptime() {
  auto out = runOneLiner("uptime", kUptime);
  if (!out) return Fail(out.error());
  log.Debug(utils::Transaction(), "GetUptime : res %+v", *out);
  std::string_view text = procParser::TrimSpace(*out);
  if (text.starts_with("up")) text.remove_prefix(2);
  return std::string(procParser::TrimSpace(text));
}

Result<int32_t> stateReader::GetRebootCount(const json::Time& now) {
  auto daily = getRebootDaily();
  log.Debug(utils::Transaction(), "GetRebootCount : res %+v or error : %+v", daily.value_or(0),
            daily ? nullptr : daily.error());
  // A failed first rule counts like a zero one: both hand over to the last-day rule, so an error
  // from it is not returned.
  if (!daily || *daily == 0) return getRebootForLastDay(now);
  return daily;
}

// Counts crashes only while the host has been up for less than a day. An uptime of 3600.5 seconds
// goes on to the count; 86400 or more, or an unreadable figure, gives 0.
Result<int32_t> stateReader::getRebootDaily() {
  auto out = runOneLiner("rebootCount", kUptimeSeconds);
  log.Debug(utils::Transaction(), "getRebootDaily : res %+v or error : %+v", out.value_or(""),
            out ? nullptr : out.error());
  if (!out || out->empty()) return 0;
  auto seconds = ParseFloat64(*out);
  if (!seconds || *seconds >= kOneDay) return 0;
  return getLastCrashCount();
}

Result<int32_t> stateReader::getLastCrashCount() {
  auto out = runOneLiner("rebootCount", kCrashCount);
  log.Debug(utils::Transaction(), "getLastCrashCount : res %+v or err : %+v", out.value_or(""),
            out ? nullptr : out.error());
  if (!out) return Fail(out.error());
  if (out->empty()) return 0;
  auto count = ParseInt64(*out);
  if (!count) return Fail(count.error());
  // Checked in 64 bits before the cast, so a count too large becomes an error and not a wrong
  // number.
  if (*count < INT32_MIN || *count > INT32_MAX)
    return Fail(errors::New("crash count out of range: " + *out));
  return static_cast<int32_t>(*count);
}

Result<int32_t> stateReader::getRebootForLastDay(const json::Time& now) {
  int lastDay = getLastDayOfMonth(now);
  log.Debug(utils::Transaction(), "getRebootForLastDay : lastDayOfMonth %+v and currTime : %+v",
            lastDay, now);
  // Days are compared in UTC; on 29 April the last day is 30 and the answer is 0 without running
  // the count.
  if (static_cast<unsigned>(dateOf(now).day()) != static_cast<unsigned>(lastDay)) return 0;
  auto count = getLastCrashCount();
  // Exactly 10 crashes still give 0, while 11 are reported as 11. A failed count gives 0 too.
  if (count && *count > kLastDayMinimum) return count;
  return 0;
}

// The calendar type knows leap years: any day in February 2024 gives 29, in February 2023 it gives
// 28.
int getLastDayOfMonth(const json::Time& t) {
  using namespace std::chrono;
  auto ymd = dateOf(t);
  return static_cast<int>(
      static_cast<unsigned>(year_month_day_last{ymd.year(), month_day_last{ymd.month()}}.day()));
}

stateReader newStateReader(const Platform& platform) {
  logger::Log& log = logger::Get();
  return stateReader{platform, log, unmeasuredFigures(log)};
}

namespace {

std::shared_ptr<model::SoftwareRaidData> newRecord(stateReader& reader, std::string type) {
  auto res = std::make_shared<model::SoftwareRaidData>();
  res->Type = std::move(type);
  res->LastAccessedDateUTC = json::Time::NowUTC();
  res->CreateTimeUTC = json::Time::NowUTC();
  res->CreatedBy = kCreatedBy;
  // A failed uptime does not cost the record; the field just stays as constructed.
  if (auto uptime = reader.GetUptime()) res->Uptime = std::move(*uptime);
  return res;
}

}  // namespace

}  // namespace kelvane::collectors::softwareRaid

namespace kelvane::collectors {

Result<std::shared_ptr<model::SoftwareRaidData>> CollectSoftwareRaid(const Platform& platform) {
  auto reader = softwareRaid::newStateReader(platform);
  auto text = reader.GetData();
  if (!text) return Fail(text.error());
  if (text->empty()) return nullptr;
  // Made only now, because newRecord runs the uptime command, which is not needed when there is no
  // RAID.
  auto res = softwareRaid::newRecord(reader, "mdadm");
  // Must come before the move below, which leaves the text unusable for the check.
  if (softwareRaid::checkSoftwareRAIDErrorState(*text)) res->Status = 1;
  res->Data = std::move(*text);
  return res;
}

Result<std::shared_ptr<model::SoftwareRaidData>> CollectRebootData(const Platform& platform,
                                                                   const json::Time& now) {
  auto reader = softwareRaid::newStateReader(platform);
  auto count = reader.GetRebootCount(now);
  if (!count) return Fail(count.error());
  // No crash to report is a null record, not one with a count of 0.
  if (*count < 1) return nullptr;
  auto res = softwareRaid::newRecord(reader, "reboot");
  res->RebootCount = *count;
  return res;
}

}  // namespace kelvane::collectors
