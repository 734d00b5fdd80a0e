/*
 * Checks the software RAID and reboot records against a FakePlatform, whose environment serves
 * /proc/mdstat from text and answers commands with canned output. A test loads the fake first,
 * then calls the collector, then looks both at the record and at what the fake noted: files
 * opened, commands run, questions asked in order. A null record inside a successful result means
 * there is nothing to report and is kept apart from an error. The reboot tests pass their date in,
 * so the rules about the last day of a month do not hang on the clock.
 */
#include "collectors/softwareRaid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "collectors/softwareRaid.h"
#include "exception/osError.h"
#include "runtime/logger/testLogger.h"
#include "support/fakeEnv.h"
#include "support/rebootCommands.h"

namespace kelvane::collectors::softwareRaid {
namespace {

using kelvane::testing::AnswerCrashCount;
using kelvane::testing::AnswerUptimeInWords;
using kelvane::testing::AnswerUptimeSeconds;
using kelvane::testing::Failed;
using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using kelvane::testing::kAskedCrashCount;
using kelvane::testing::kAskedUptimeInWords;
using kelvane::testing::kAskedUptimeSeconds;
using kelvane::testing::Printed;

// hh:00 UTC on the day.
json::Time utc(int y, unsigned m, unsigned d, int hour = 12) {
  using namespace std::chrono;
  json::Time t;
  // The day count since 1970 is turned into seconds and the hours are added on top: utc(2024, 3,
  // 31, 23) is one hour before April begins in UTC.
  t.unixSeconds =
      duration_cast<seconds>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch()).count() +
      hour * 3600;
  t.nanos = 0;
  return t;
}

// Holds for both kinds of record, RAID and reboot. The times are checked for being set, not for a
// value.
void expectStamped(const model::SoftwareRaidData& r) {
  EXPECT_EQ(r.CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(r.LastAccessedDateUTC.IsZero());
  EXPECT_FALSE(r.CreateTimeUTC.IsZero());
  // A local time would pass the check above as well; the zero offset is what tells UTC from it.
  EXPECT_EQ(r.CreateTimeUTC.offsetSeconds, 0);
  EXPECT_TRUE(r.PartnerID.empty() && r.ClientID.empty() && r.SiteID.empty() &&
              r.EndpointID.empty());
}

// status is 1 when an array in the text lacks a member or has a failed one, else 0.
struct MdstatCase {
  std::string name;
  std::string mdstat;
  int32_t status;
};
// gtest finds this overload by argument type and prints the name instead of the bytes of the
// struct.
void PrintTo(const MdstatCase& c, std::ostream* os) { *os << c.name; }

class SoftwareRaidState : public ::testing::TestWithParam<MdstatCase> {};

// A mirror in recovery gives 1, while one in resync gives 0. In the combined text one degraded
// array is enough for 1, although a healthy one stands before it and a raid0 after it.
TEST_P(SoftwareRaidState, MissingOrFailedMemberSetsTheStatus) {
  FakePlatform deps;
  deps.env->SetFile("/proc/mdstat", GetParam().mdstat);
  AnswerUptimeInWords(*deps.env, Printed("up 3 days, 4 hours, 12 minutes\n"));
  auto res = CollectSoftwareRaid(deps);
  ASSERT_TRUE(res) << res.error()->Error();
  // The result can hold a null pointer, so success and presence are asserted separately before the
  // double dereference below.
  ASSERT_TRUE(*res);
  const auto& r = **res;
  EXPECT_EQ(r.Status, GetParam().status);
  EXPECT_EQ(r.Data, GetParam().mdstat);
  EXPECT_EQ(r.Type, "mdadm");
  EXPECT_EQ(r.RebootCount, 0);
  // The leading "up " and the trailing newline of the command's output are cut off.
  EXPECT_EQ(r.Uptime, "3 days, 4 hours, 12 minutes");
  expectStamped(r);
  // Read once, closed once: the text sent is the text checked.
  EXPECT_EQ(std::count(deps.env->opened.begin(), deps.env->opened.end(), "/proc/mdstat"), 1);
  EXPECT_EQ(deps.env->closes(), 1);
}

// Bracketed member numbers, member counts, progress bars and bitmap figures are no member maps.
INSTANTIATE_TEST_SUITE_P(
    Mdstat, SoftwareRaidState,
    ::testing::Values(
        MdstatCase{"MirrorWithBitmap", Fixture("mdstat-mirror-bitmap.txt"), 0},
        MdstatCase{"DegradedRaid5WithFailedMember", Fixture("mdstat-raid5-degraded.txt"), 1},
        MdstatCase{"MirrorInResync", Fixture("mdstat-raid1-resync.txt"), 0},
        MdstatCase{"MirrorInRecovery", Fixture("mdstat-raid1-recovery.txt"), 1},
        MdstatCase{"Raid0HasNoMemberMap", Fixture("mdstat-raid0.txt"), 0},
        MdstatCase{"ResyncPending", Fixture("mdstat-resync-pending.txt"), 0},
        MdstatCase{"AllTogether",
                   Fixture("mdstat-mirror-bitmap.txt") + Fixture("mdstat-raid1-recovery.txt") +
                       Fixture("mdstat-raid0.txt"),
                   1}),
    [](const auto& info) { return info.param.name; });

// A plain TEST can share this suite name because the parameterised tests are registered as
// Mdstat/SoftwareRaidState.
TEST(SoftwareRaidState, RecordWithoutUptimeWhenUptimeFails) {
  FakePlatform deps;
  deps.env->SetFile("/proc/mdstat", Fixture("mdstat-mirror-bitmap.txt"));
  AnswerUptimeInWords(*deps.env, Failed("uptime: invalid option -- 'p'\n"));
  auto res = CollectSoftwareRaid(deps);
  ASSERT_TRUE(res && *res);
  // A failing uptime command costs the record this one field; the status from mdstat still stands.
  EXPECT_EQ((*res)->Uptime, "");
  EXPECT_EQ((*res)->Status, 0);
}

TEST(SoftwareRaidState, NothingToReportIsNoRecordAndNoError) {
  // nullopt leaves the file out altogether, while "" is a file that exists and is empty. Both end
  // in a null record.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"no md support: the file is missing", std::nullopt},
      {"no personality", Fixture("mdstat-no-personality.txt")},
      {"empty file", ""},
  };
  for (const auto& [name, mdstat] : cases) {
    FakePlatform deps;
    if (mdstat) deps.env->SetFile("/proc/mdstat", *mdstat);
    auto res = CollectSoftwareRaid(deps);
    ASSERT_TRUE(res) << name << ": " << res.error()->Error();
    EXPECT_EQ(*res, nullptr) << name;
    // With nothing to report the uptime is not asked for either, so no command runs.
    EXPECT_TRUE(deps.env->ran.empty()) << name;
  }
}

// Only the errno of a missing file means "no md support": an error that merely reads like one
// fails the call as any other does.
TEST(SoftwareRaidState, OtherReadErrorsFailTheCall) {
  // The middle error has the wording of a missing file but no errno behind it. Matching on the
  // text would wrongly turn it into "no record".
  const Error cases[] = {
      errors::OSErrorLower("open", "/proc/mdstat", EACCES),
      errors::New("open /proc/mdstat: no such file or directory"),
      errors::OSErrorLower("read", "/proc/mdstat", EIO),
  };
  for (const Error& err : cases) {
    FakePlatform deps;
    // A list of results in place of a text lets the read itself fail with the chosen error.
    deps.env->SetFile("/proc/mdstat", std::vector<Result<std::string>>{Fail(err)});
    auto res = CollectSoftwareRaid(deps);
    ASSERT_FALSE(res) << err->Error();
    EXPECT_EQ(res.error(), err);
  }
}

// Input for two rules. The first reports the month's crashes if the machine has been up for less
// than a day and there was at least one. The second applies on the last day of the month and needs
// more than ten.
struct RebootCase {
  std::string name;
  env::CommandOutput uptimeSeconds;
  env::CommandOutput crashCount;
  json::Time now;
  int32_t count;                   // 0: no record
  std::vector<std::string> asked;  // what the commands run asked for, in order
};
void PrintTo(const RebootCase& c, std::ostream* os) { *os << c.name; }

class RebootCount : public ::testing::TestWithParam<RebootCase> {};

// The uptime in seconds is asked first. The crash count follows for each rule that applies, until
// one yields a record, and the uptime in words is fetched last, for a record only.
TEST_P(RebootCount, CrashesOfTheMonthAfterARecentStartOrManyOnTheLastDay) {
  const RebootCase& c = GetParam();
  FakePlatform deps;
  AnswerUptimeSeconds(*deps.env, c.uptimeSeconds);
  AnswerCrashCount(*deps.env, c.crashCount);
  AnswerUptimeInWords(*deps.env, Printed("up 1 hour, 2 minutes"));
  auto res = CollectRebootData(deps, c.now);
  ASSERT_TRUE(res) << res.error()->Error();
  // Compared before the early return, so the cases without a record pin their commands too.
  EXPECT_EQ(deps.env->askedFor, c.asked);
  if (c.count == 0) {
    EXPECT_EQ(*res, nullptr);
    return;
  }
  ASSERT_TRUE(*res);
  const auto& r = **res;
  EXPECT_EQ(r.RebootCount, c.count);
  EXPECT_EQ(r.Type, "reboot");
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Data, "");
  EXPECT_EQ(r.Uptime, "1 hour, 2 minutes");
  expectStamped(r);
}

// A day on which only the rule about a recent start can apply.
const auto kMidMarch = utc(2024, 3, 14);
// At 23:00 UTC a zone an hour or more ahead is already in April, so the date must be taken in UTC
// for the last-day rule to hold.
const auto kLastOfMarch = utc(2024, 3, 31, 23);
const std::vector<std::string> kDaily{kAskedUptimeSeconds, kAskedCrashCount};
// The first rule found no usable count, so the last-day rule runs the same command again.
const std::vector<std::string> kDailyThenLastDay{kAskedUptimeSeconds, kAskedCrashCount,
                                                 kAskedCrashCount};
// Same questions as kDaily, but here it is the last-day rule that runs the count.
const std::vector<std::string> kLastDay{kAskedUptimeSeconds, kAskedCrashCount};
const std::vector<std::string> kNeither{kAskedUptimeSeconds};
// Takes the list by value, so the shared constants stay unchanged.
auto withUptime(std::vector<std::string> asked) {
  asked.push_back(kAskedUptimeInWords);
  return asked;
}

// The cases sit on the edges: 86400 seconds is no longer under a day, ten crashes on the last day
// are too few and eleven are enough. An unreadable uptime rules out the first rule but not the
// second; an unreadable crash count yields no record from either.
INSTANTIATE_TEST_SUITE_P(
    Rules, RebootCount,
    ::testing::Values(
        RebootCase{"UpAnHourTwoCrashes", Printed("3600.52"), Printed("2\n"), kMidMarch, 2,
                   withUptime(kDaily)},
        RebootCase{"UpAnHourNoCrash", Printed("3600.52"), Printed("0"), kMidMarch, 0, kDaily},
        RebootCase{"UpExactlyADay", Printed("86400.00"), Printed("2"), kMidMarch, 0, kNeither},
        RebootCase{"UpTwoDaysElevenOnTheLastDay", Printed("172800.00"), Printed("11"), kLastOfMarch,
                   11, withUptime(kLastDay)},
        RebootCase{"UpTwoDaysTenOnTheLastDay", Printed("172800.00"), Printed("10"), kLastOfMarch, 0,
                   kLastDay},
        RebootCase{"UpTwoDaysOnThe30thOfA31DayMonth", Printed("172800.00"), Printed("11"),
                   utc(2024, 3, 30), 0, kNeither},
        RebootCase{"LeapDayIsTheLastOfFebruary", Printed("172800.00"), Printed("12"),
                   utc(2024, 2, 29, 0), 12, withUptime(kLastDay)},
        RebootCase{"UpAnHourFiveOnTheLastDay", Printed("3600"), Printed("5"), kLastOfMarch, 5,
                   withUptime(kDaily)},
        RebootCase{"UpAnHourNoCrashElevenByTheLastDayRule", Printed("3600"), Printed("0"),
                   kLastOfMarch, 0, kDailyThenLastDay},
        RebootCase{"UptimeUnreadableLastDayRuleStillApplies",
                   Failed("cat: /proc/uptime: No such "
                          "file or directory\n"),
                   Printed("15"), kLastOfMarch, 15, withUptime(kLastDay)},
        RebootCase{"UptimeNotANumber", Printed("soon"), Printed("3"), kMidMarch, 0, kNeither},
        RebootCase{"CrashCountNotANumber", Printed("3600"), Printed("many"), kLastOfMarch, 0,
                   kDailyThenLastDay},
        RebootCase{"CrashCommandFails", Printed("3600"), Failed("last: cannot open /var/log/wtmp"),
                   kLastOfMarch, 0, kDailyThenLastDay}),
    [](const auto& info) { return info.param.name; });

// A crash count that could not be taken, or that its pipeline's stages complained about, is
// logged once, however many rules ran it; a clean count is not logged.
TEST(RebootCount, ACountNotTakenIsLoggedOnce) {
  struct {
    const char* name;
    env::CommandOutput crashCount;
    std::string warned;  // empty: no line
  } cases[] = {
      {"CommandFails", Failed("last: cannot open /var/log/wtmp\n"),
       "WARN   rebootCount not measured: last -x | grep -i crash | grep `date +%b` | wc -l failed: "
       "last: cannot open /var/log/wtmp\n"},
      {"AStageIsMissing",
       {"0\n", "sh: 1: last: not found\n", 0, nullptr},
       "failed: sh: 1: last: not found\n"},
      {"NoCrash", Printed("0\n"), ""},
  };
  for (const auto& c : cases) {
    FakePlatform deps;
    // Up for an hour on the last of March: both rules apply, and neither gets a reportable count.
    AnswerUptimeSeconds(*deps.env, Printed("3600"));
    AnswerCrashCount(*deps.env, c.crashCount);
    logger::Config config;
    config.Name = std::string("reboot-warnings-") + c.name;
    auto log = logger::testing::capture(config);
    stateReader reader{deps, *log.log, unmeasuredFigures(*log.log)};
    (void)reader.GetRebootCount(kLastOfMarch);  // both rules run the count
    // Proves that the count really ran twice; without that, a single warning below would say
    // nothing about repeats.
    ASSERT_EQ(deps.env->askedFor, kDailyThenLastDay) << c.name;
    const std::string& text = log.out->text;
    size_t lines = 0;
    // Restarts one character past each hit, so a second warning would be counted as well.
    for (size_t at = text.find("not measured"); at != std::string::npos;
         at = text.find("not measured", at + 1)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.warned.empty() ? 0u : 1u) << c.name << "\n" << text;
    if (!c.warned.empty()) {
      // Searched for, not compared whole, since the second case gives only the tail of its line.
      EXPECT_NE(text.find(c.warned), std::string::npos) << text;
    }
  }
}

// 2024 is a leap year, but 2100 is not, being divisible by 100 and not by 400. December has its
// next month in another year, and 23:00 on a month's last day must still count as that month.
TEST(GetLastDayOfMonth, DayBeforeTheFirstOfTheNextMonth) {
  const std::pair<json::Time, int> cases[] = {
      {utc(2023, 2, 10), 28},     {utc(2024, 2, 1, 0), 29}, {utc(2100, 2, 3), 28},
      {utc(2024, 4, 30, 23), 30}, {utc(2024, 12, 5), 31},   {utc(2024, 1, 31, 23), 31},
  };
  for (const auto& [t, day] : cases) EXPECT_EQ(getLastDayOfMonth(t), day) << t.RFC3339();
}

}  // namespace
}  // namespace kelvane::collectors::softwareRaid
