/*
 * Checks the processor collector against pairs of canned /proc/stat readings, where the expected
 * shares come from the difference between the two. A harness loads the readings and a ps listing
 * into the fake platform, a test calls CollectProcessors or CollectProcessor on it, and sharesOf
 * and reported turn the answer into plain values that compare and print easily. The fake's answers
 * have to be in place before the collector is called. The last suite skips the collector and feeds
 * single lines to parseCPUFields.
 */
#include "collectors/processor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <sstream>

#include "exception/exception.h"
#include "json/serializerJSON.h"
#include "support/fakeEnv.h"

namespace kelvane::collectors {
namespace {

using namespace std::chrono_literals;
using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

const std::string kPs = "ps -A --no-headers";

// A collector over canned /proc/stat readings, any of which may fail to open; the fake's
// window passes at once.
struct harness {
  // Has to stay above env, whose initializer reads deps.env: members are initialized in the order
  // they are declared.
  FakePlatform deps;
  kelvane::testing::FakeEnv* env = deps.env.get();

  explicit harness(std::vector<Result<std::string>> readings) {
    readings.push_back(Fail(errors::New("no more readings")));
    env->SetFile("/proc/stat", std::move(readings));
    env->SetCommand(kPs, kelvane::testing::Printed(Fixture("ps-A-no-headers.txt")));
  }
  // Names both fixtures from one stem: "4cores" loads proc-stat-4cores-a.txt as the first reading
  // and proc-stat-4cores-b.txt as the second.
  static std::unique_ptr<harness> pair(const std::string& name) {
    return std::make_unique<harness>(std::vector<Result<std::string>>{
        Fixture("proc-stat-" + name + "-a.txt"), Fixture("proc-stat-" + name + "-b.txt")});
  }
};

// The six reported shares.
struct shares {
  double util, user, system, idle, io, irq;
  // Compares the doubles exactly, without a tolerance, so a share rounded up instead of cut, such
  // as 66.67 for 66.66, fails.
  friend bool operator==(const shares&, const shares&) = default;
  friend std::ostream& operator<<(std::ostream& o, const shares& s) {
    return o << "{util " << s.util << ", user " << s.user << ", system " << s.system << ", idle "
             << s.idle << ", io " << s.io << ", irq " << s.irq << "}";
  }
};

shares sharesOf(const model::PerformanceProcessorMetric& m) {
  return {m.PercentUtil,     m.PercentUserTime, m.PercentSystemTime,
          m.PercentIdleTime, m.PercentIOTime,   m.PercentInterruptTime};
}

std::vector<double> percentages(const model::PerformanceProcessorMetric& m) {
  return {m.PercentUtil,     m.PercentUserTime, m.PercentSystemTime,
          m.PercentIdleTime, m.PercentIOTime,   m.PercentInterruptTime};
}

// Every line the answer reports, machine first, then the cores in order.
std::vector<std::pair<std::string, shares>> reported(const model::PerformanceProcessors& r) {
  std::vector<std::pair<std::string, shares>> out;
  out.emplace_back(r.Name, sharesOf(r.Metric));
  // value() throws when the record has no CPUs, so this suits answers with a machine line; null
  // Cores count as an empty list and leave just the machine's entry.
  for (const auto& core :
       r.CPUs.value().at(0).Cores.value_or(std::vector<model::PerformanceProcessorCore>{})) {
    out.emplace_back(core.Name, sharesOf(core.Metric));
  }
  return out;
}

// Not the plain mean of the cores below: their user shares average 20.65, the machine line gives
// 20.70. Figures are cut to two decimals, so util 37.76 and idle 62.23 add up to 99.99.
const shares kMachine4{37.76, 20.70, 12.04, 62.23, 2.00, 0.75};
// user, system, io and irq come to 47 while util is 50: util is everything but idle, including
// time that has no share of its own.
const shares kCpu0{50, 25, 15, 50, 5, 2};
const shares kCpu1{25, 10, 5, 75, 3, 1};
// One third and two thirds, cut and not rounded. The next core shows the same in sevenths, where
// 3/7 is 42.857 and becomes 42.85.
const shares kCpu2{33.33, 33.33, 0, 66.66, 0, 0};
const shares kCpu3{42.85, 14.28, 28.57, 57.14, 0, 0};
const shares kNone{0, 0, 0, 0, 0, 0};

// The machine's shares appear both on the top record and on its one processor, but the process
// count belongs to the top record and stays 0 on the processor.
TEST(GetProcessors, FourCoreMachineGivesTheWholeRecord) {
  auto hp = harness::pair("4cores");
  auto& h = *hp;
  auto r = CollectProcessors(h.deps);
  ASSERT_TRUE(r) << r.error()->Error();

  EXPECT_EQ(r->Name, "cpu");
  EXPECT_EQ(r->Type, "performanceProcessors");
  EXPECT_EQ(r->CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(r->CreateTimeUTC.IsZero());
  EXPECT_EQ(r->Index, 0);
  EXPECT_EQ(r->EndpointID + r->PartnerID + r->ClientID + r->SiteID, "");
  EXPECT_EQ(sharesOf(r->Metric), kMachine4);
  EXPECT_EQ(r->Metric.NumOfProcesses, 6);  // the blank line of the listing is no process
  EXPECT_EQ(r->Metric.InterruptsPerSec, 0);

  // Fatal checks come before the accesses they guard: CPUs and Cores are optional, and
  // dereferencing an empty one is undefined.
  ASSERT_TRUE(r->CPUs);
  ASSERT_EQ(r->CPUs->size(), 1u);
  const auto& p = r->CPUs->at(0);
  EXPECT_EQ(p.Name, "cpu");
  EXPECT_EQ(p.Type, "performanceProcessor");
  EXPECT_EQ(p.CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(p.CreateTimeUTC.IsZero());
  EXPECT_EQ(p.NumOfCores, 4);
  EXPECT_EQ(p.Index, 0);
  EXPECT_EQ(sharesOf(p.Metric), kMachine4);
  EXPECT_EQ(p.Metric.NumOfProcesses, 0);

  ASSERT_TRUE(p.Cores);
  const std::vector<std::string> names{"cpu0", "cpu1", "cpu2", "cpu3"};
  const std::vector<shares> expected{kCpu0, kCpu1, kCpu2, kCpu3};
  ASSERT_EQ(p.Cores->size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto& core = p.Cores->at(i);
    EXPECT_EQ(core.Name, names[i]);
    EXPECT_EQ(core.Index, static_cast<int32_t>(i));
    EXPECT_EQ(core.Type, "performanceProcessorCore");
    EXPECT_EQ(core.CreatedBy, "/agent/plugin/performance");
    EXPECT_FALSE(core.CreateTimeUTC.IsZero());
    EXPECT_EQ(sharesOf(core.Metric), expected[i]) << core.Name;
  }
}

// The process count is taken while the window elapses, before the second reading.
TEST(GetProcessors, WaitsTwoSecondsBetweenTheReadingsCountingTheProcessesMeanwhile) {
  auto hp = harness::pair("4cores");
  auto& h = *hp;
  ASSERT_TRUE(CollectProcessors(h.deps));
  const auto& events = h.env->events;
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events.front(), "open /proc/stat");
  // The sleep is given in nanoseconds, 2000000000 for two seconds. It and the ps run may come in
  // either order, but both have to lie between the two opens.
  EXPECT_THAT(std::vector(events.begin() + 1, events.begin() + 3),
              UnorderedElementsAre("sleep 2000000000", "run " + kPs));
  EXPECT_EQ(events.back(), "open /proc/stat");
  EXPECT_EQ(h.env->closes(), 2);
}

// Readings that would give shares that are not numbers, wrapped around or read from the wrong
// core if taken at face value.
struct pairCase {
  std::string name;
  std::string fixture;
  int32_t numOfCores;
  std::vector<std::pair<std::string, shares>> lines;
  friend void PrintTo(const pairCase& c, std::ostream* o) { *o << c.name; }
};

class SharesOverTheWindow : public ::testing::TestWithParam<pairCase> {};

// Compares the shares exactly, then checks that the cores' figures are finite and within 0 to 100
// and that the record can be written as JSON, which has no form for NaN or infinity.
TEST_P(SharesOverTheWindow, AreExactTruncatedAndWritable) {
  const auto& c = GetParam();
  auto hp = harness::pair(c.fixture);
  auto& h = *hp;
  auto r = CollectProcessors(h.deps);
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_EQ(reported(*r), c.lines);
  EXPECT_EQ(r->CPUs->at(0).NumOfCores, c.numOfCores);
  for (const auto& core : r->CPUs->at(0).Cores.value()) {
    for (double v : percentages(core.Metric)) {
      EXPECT_TRUE(std::isfinite(v) && v >= 0 && v <= 100) << core.Name << " " << v;
    }
  }
  utils::StringWriter out;
  EXPECT_EQ(json::Serialize(out, *r), nullptr);
  EXPECT_THAT(out.text, ::testing::HasSubstr("\"percentIdleTime\""));
}

// Shares are worked out per line from counter differences. A line with no gain in total would mean
// 0/0 and reports zeros instead; an iowait that fell counts as no gain, while a fallen idle or
// total voids the line. The machine line is judged apart from the cores, so "cpu" can be zero
// while cpu0 has figures. numOfCores counts cores present in both readings: with cpu2 gone and
// cpu4 new, 3 remain. The names the lambda returns have to differ and may hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SharesOverTheWindow,
    ::testing::Values(
        pairCase{"UnchangedCoreReportsNoTime",
                 "unchanged-core",
                 2,
                 {{"cpu", kCpu0}, {"cpu0", kCpu0}, {"cpu1", kNone}}},
        // cpu0's iowait went back 10 ticks, cpu1 came back online with fresh counters.
        pairCase{"BackwardCounterMovesByNothing",
                 "iowait-backwards",
                 2,
                 {{"cpu", {2.01, 1.25, 0.75, 97.98, 0, 0}},
                  {"cpu0", {2.5, 1.5, 1, 97.5, 0, 0}},
                  {"cpu1", kNone}}},
        // cpu3 went offline: the machine line now counts its idle time by the tick, far less
        // than before, while the busy time of every core still adds up.
        pairCase{"IdleGoneBackwardsReportsNoTime",
                 "idle-backwards",
                 3,
                 {{"cpu", kNone},
                  {"cpu0", {15, 10, 5, 85, 0, 0}},
                  {"cpu1", {56, 56, 0, 44, 0, 0}},
                  {"cpu2", {5, 2.5, 2.5, 95, 0, 0}}}},
        // cpu1's busy counters started again from 0 while its idle time went on; the machine
        // total went back with them.
        pairCase{"TotalGoneBackwardsReportsNoTime",
                 "total-backwards",
                 2,
                 {{"cpu", kNone}, {"cpu0", {50, 50, 0, 50, 0, 0}}, {"cpu1", kNone}}},
        // cpu2 went offline, cpu4 came online: matched by name, cpu3 keeps its own figures.
        pairCase{"CoreOfflineIsLeftOutAndNewCoreIgnored",
                 "core-offline",
                 3,
                 {{"cpu", kMachine4}, {"cpu0", kCpu0}, {"cpu1", kCpu1}, {"cpu3", kCpu3}}},
        // guest_nice (and a counter after it on cpu0) belong to the total; 12.349 is cut.
        pairCase{"CountersAfterGuestAreInTheTotal",
                 "guest-nice",
                 1,
                 {{"cpu", {50, 12.34, 0, 50, 0, 0}}, {"cpu0", {75, 25, 0, 25, 0, 0}}}}),
    [](const auto& info) { return info.param.name; });

TEST(GetProcessors, ShapeOfTheAnswerFollowsTheMachineLine) {
  // The later counters are twice the first, so cpu0 gains 10 user, 10 system and 80 idle out of
  // 100 ticks. The cores are usable in themselves; what the first block leaves out is the machine
  // line.
  const std::string cores = "cpu0 10 0 10 80 0 0 0 0 0 0\ncpu1 20 0 20 60 0 0 0 0 0 0\n";
  const std::string coresLater = "cpu0 20 0 20 160 0 0 0 0 0 0\ncpu1 40 0 40 120 0 0 0 0 0 0\n";
  {
    SCOPED_TRACE("no machine line: an entirely empty record");
    harness h({cores + "intr 1\n", coresLater + "intr 2\n"});
    auto r = CollectProcessors(h.deps);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name, "");
    EXPECT_TRUE(r->CreateTimeUTC.IsZero());
    EXPECT_FALSE(r->CPUs);
    EXPECT_EQ(sharesOf(r->Metric), kNone);
  }
  {
    SCOPED_TRACE("no processor line at all");
    harness h({"intr 1\nctxt 2\n", "intr 3\nctxt 4\n"});
    auto r = CollectProcessors(h.deps);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->CPUs);
    EXPECT_TRUE(r->CreateTimeUTC.IsZero());
  }
  {
    SCOPED_TRACE("machine line without cores: null cores");
    // The gains are 20 user, 20 system and 60 idle, 100 in total, hence util 40 and idle 60 below.
    // Each line has just four counters; the missing ones count as 0.
    harness h({"cpu  10 0 10 80\n", "cpu  30 0 30 140\n"});
    auto r = CollectProcessors(h.deps);
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->CPUs);
    EXPECT_FALSE(r->CPUs->at(0).Cores);
    EXPECT_EQ(r->CPUs->at(0).NumOfCores, 0);
    EXPECT_EQ(sharesOf(r->Metric), (shares{40, 20, 20, 60, 0, 0}));
  }
  {
    SCOPED_TRACE("processor lines end at the first other line");
    // The cpu2 line stands after "intr" and is not read, so two cores remain and reported gives
    // three lines with the machine's.
    harness h({"cpu  30 0 30 160\n" + cores + "intr 1\ncpu2 1 1 1 1\n",
               "cpu  60 0 60 280\n" + coresLater + "intr 2\ncpu2 9 9 9 9\n"});
    auto r = CollectProcessors(h.deps);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CPUs->at(0).NumOfCores, 2);
    EXPECT_EQ(reported(*r).size(), 3u);
  }
}

TEST(GetProcessors, FailingPsLeavesNoProcessesAndTheRest) {
  auto hp = harness::pair("4cores");
  auto& h = *hp;
  // Replaces the listing the harness registered for the same command, so it has to come after the
  // harness is built and before the collector runs.
  h.env->SetCommand(kPs, {"", "", -1, errors::New("cannot start \"ps\": no such program")});
  auto r = CollectProcessors(h.deps);
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_EQ(r->Metric.NumOfProcesses, 0);
  EXPECT_EQ(sharesOf(r->Metric), kMachine4);
  EXPECT_EQ(r->CPUs->at(0).Cores->size(), 4u);
}

TEST(GetProcessors, UnreadableProcStatFailsWithItsErrorAndClosesWhatWasOpened) {
  const Error openErr = errors::New("open /proc/stat: no such file or directory");
  for (bool atSecond : {false, true}) {
    for (bool byIndex : {false, true}) {
      SCOPED_TRACE(std::string(atSecond ? "second" : "first") + " reading, " +
                   (byIndex ? "by index" : "all cores"));
      std::vector<Result<std::string>> readings;
      // A good first reading moves the failure to the second open. By then the window has passed
      // and ps has run, hence one close, one sleep and one run below; a failing first open stops
      // before any of these.
      if (atSecond) readings.push_back(Fixture("proc-stat-4cores-a.txt"));
      readings.push_back(Fail(openErr));
      harness h(std::move(readings));
      auto r = byIndex ? CollectProcessor(h.deps, 0) : CollectProcessors(h.deps);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), openErr);
      EXPECT_EQ(h.env->closes(), atSecond ? 1 : 0);
      EXPECT_EQ(h.env->slept.size(), atSecond ? 1u : 0u);
      EXPECT_EQ(h.env->ran.size(), atSecond ? 1u : 0u);
    }
  }
}

// index is the number in the core's name, not a position in the list. When core is empty,
// coreShares and numOfCores are not looked at.
struct indexCase {
  std::string name;
  std::string fixture;
  int32_t index;
  std::string core;  // empty: the index does not exist
  shares coreShares;
  int32_t numOfCores;
  friend void PrintTo(const indexCase& c, std::ostream* o) { *o << c.name; }
};

class ByIndex : public ::testing::TestWithParam<indexCase> {};

TEST_P(ByIndex, KeepsTheMachineAndTheOneCore) {
  const auto& c = GetParam();
  auto hp = harness::pair(c.fixture);
  auto& h = *hp;
  auto r = CollectProcessor(h.deps, c.index);
  if (c.core.empty()) {
    ASSERT_FALSE(r);
    // The same coded exception the route gives for an index that is not a number.
    const auto* e = exception::As(r.error());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetErrorCode(), "InvalidProcessorIndex");
    EXPECT_EQ(e->GetInnerError(), nullptr);
    return;
  }
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_EQ(r->Name, "cpu");
  EXPECT_EQ(sharesOf(r->Metric), kMachine4);
  EXPECT_EQ(r->Metric.NumOfProcesses, 6);
  const auto& p = r->CPUs.value().at(0);
  EXPECT_EQ(p.NumOfCores, c.numOfCores);
  EXPECT_EQ(sharesOf(p.Metric), kMachine4);
  ASSERT_EQ(p.Cores.value().size(), 1u);
  EXPECT_EQ(p.Cores->at(0).Name, c.core);
  // The position within the answer, not the index asked for: cpu2, asked for as 2, is reported
  // with Index 0.
  EXPECT_EQ(p.Cores->at(0).Index, 0);
  EXPECT_EQ(sharesOf(p.Cores->at(0).Metric), c.coreShares);
}

// In the core-offline pair cpu3 is the third core left, yet index 3 still finds it because cores
// are matched by name. Index 2 and index 4 fail there, since cpu2 is missing from the second
// reading and cpu4 from the first.
INSTANTIATE_TEST_SUITE_P(
    Cores, ByIndex,
    ::testing::Values(indexCase{"First", "4cores", 0, "cpu0", kCpu0, 4},
                      indexCase{"Third", "4cores", 2, "cpu2", kCpu2, 4},
                      indexCase{"Last", "4cores", 3, "cpu3", kCpu3, 4},
                      indexCase{"PastTheLast", "4cores", 9, "", {}, 0},
                      indexCase{"Negative", "4cores", -1, "", {}, 0},
                      indexCase{"AfterAGoneCore", "core-offline", 3, "cpu3", kCpu3, 3},
                      indexCase{"WentOffline", "core-offline", 2, "", {}, 0},
                      indexCase{"OnlyInTheSecondReading", "core-offline", 4, "", {}, 0}),
    [](const auto& info) { return info.param.name; });

// Index 1 exists in both readings, but the missing machine line decides: the answer is an empty
// record, not the InvalidProcessorIndex exception.
TEST(GetProcessorByIndex, WithoutMachineLineAnswersTheEmptyRecord) {
  harness h({"cpu0 10 0 10 80\ncpu1 1 1 1 1\n", "cpu0 20 0 20 160\ncpu1 2 2 2 2\n"});
  auto r = CollectProcessor(h.deps, 1);
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_FALSE(r->CPUs);
  EXPECT_EQ(r->Name, "");
}

struct fieldsCase {
  std::string name;
  std::string line;
  rawCPUSample want;
  friend void PrintTo(const fieldsCase& c, std::ostream* o) { *o << c.line; }
};

class ParseCPUFields : public ::testing::TestWithParam<fieldsCase> {};

TEST_P(ParseCPUFields, ReadsNineCountersAndSumsTheRest) {
  const auto& c = GetParam();
  procParser::Line line;
  std::istringstream words(c.line);
  for (std::string w; words >> w;) line.Values.push_back(w);
  rawCPUSample got = parseCPUFields(line);
  const auto& w = c.want;
  EXPECT_EQ(got.name, w.name);
  EXPECT_THAT((std::vector<uint64_t>{got.user, got.nice, got.system, got.idle, got.iowait, got.irq,
                                     got.softIrq, got.steal, got.guest, got.extra}),
              ElementsAre(w.user, w.nice, w.system, w.idle, w.iowait, w.irq, w.softIrq, w.steal,
                          w.guest, w.extra));
}

// A counter that cannot be read becomes 0 and keeps its place, so in "12 x 3" the 3 is still
// system time. A sign makes a counter unreadable, even in "+5", and so does 18446744073709551616,
// one more than a uint64_t holds; the case after it has the largest value that fits. Counters
// missing at the end are 0. With eleven counters, extra is 10 + 100 = 110.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCPUFields,
    ::testing::Values(fieldsCase{"TenCounters",
                                 "cpu 1 2 3 4 5 6 7 8 9 10",
                                 {"cpu", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      fieldsCase{"ElevenCounters",
                                 "cpu7 1 2 3 4 5 6 7 8 9 10 100",
                                 {"cpu7", 1, 2, 3, 4, 5, 6, 7, 8, 9, 110}},
                      fieldsCase{"ShortLine", "cpu3 5 6", {"cpu3", 5, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
                      fieldsCase{"UnreadableCounters",
                                 "cpu0 12 x 3 -4 +5 18446744073709551616",
                                 {"cpu0", 12, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
                      fieldsCase{"LargestCounter",
                                 "cpu1 18446744073709551615",
                                 {"cpu1", 18446744073709551615u, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane::collectors
