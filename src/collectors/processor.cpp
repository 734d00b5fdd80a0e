#include "collectors/processor.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"
#include "collectors/common/unmeasured.h"
#include "collectors/errorCodes.h"
#include "collectors/recordDefaults.h"
#include "exception/exception.h"
#include "procParser/procReader.h"
#include "runtime/logger/logger.h"
#include "utils/sideBySide.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kTabular{procParser::ModeTabular, true, 0, ""};
// The shares are averages over this time, and each request waits at least this long for its
// answer.
constexpr std::chrono::seconds kWindow{2};
constexpr std::string_view kMachine = "cpu";

std::string lowerCase(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The line of the whole machine, as opposed to one core's.
bool isMachine(const instanceValue& v) { return lowerCase(v.instanceName) == kMachine; }

// Unreadable and missing counters count as 0.
uint64_t counterAt(const procParser::Line& line, size_t i) {
  if (i >= line.Values.size()) return 0;
  auto value = ParseUint64(line.Values[i]);
  return value ? *value : 0;
}

// Field 0 is the line's name, so the counters start at 1. Columns missing from a short line read
// as 0.
void populateRawCPUProcessorCounters(const procParser::Line& line, rawCPUSample& s) {
  s.user = counterAt(line, 1);
  s.nice = counterAt(line, 2);
  s.system = counterAt(line, 3);
  s.idle = counterAt(line, 4);
  s.iowait = counterAt(line, 5);
  s.irq = counterAt(line, 6);
  s.softIrq = counterAt(line, 7);
  s.steal = counterAt(line, 8);
  s.guest = counterAt(line, 9);
}

// Columns after the known ones are added together, so they still count in the total that the
// shares are divided by.
void populateRawCPUExtra(const procParser::Line& line, rawCPUSample& s) {
  for (size_t i = 10; i < line.Values.size(); ++i) s.extra += counterAt(line, i);
}

// How far a counter moved. One that went backwards (iowait may; a core that came back online
// starts again from 0) moved by nothing: in unsigned arithmetic it would wrap around.
double delta(uint64_t before, uint64_t after) {
  // With 500 before and 480 after this gives 0, where the bare subtraction would give a number
  // near 2^64.
  return after >= before ? static_cast<double>(after - before) : 0;
}

// All the line's ticks. Saturating, so that counters too large to add up cannot wrap around
// into a total that seems to have gone backwards or forwards.
uint64_t ticks(const rawCPUSample& s) {
  uint64_t sum = 0;
  for (uint64_t c :
       {s.user, s.nice, s.system, s.idle, s.iowait, s.irq, s.softIrq, s.steal, s.guest, s.extra}) {
    if (__builtin_add_overflow(sum, c, &sum)) return UINT64_MAX;
  }
  return sum;
}

// The same line in the other reading: lines are matched by name, since a core may go offline
// or come back between the readings.
const rawCPUSample* sameLine(const std::vector<rawCPUSample>& reading, size_t at,
                             const std::string& name) {
  // Usually both readings list the same lines in the same order, so the same position is tried
  // before the search.
  if (at < reading.size() && reading[at].name == name) return &reading[at];
  auto it = std::find_if(reading.begin(), reading.end(),
                         [&](const rawCPUSample& s) { return s.name == name; });
  return it == reading.end() ? nullptr : &*it;
}

// Two decimals, cut towards minus infinity.
double truncated(double x) { return std::floor(x * 100) / 100; }

// The nice, soft interrupt, steal and guest shares have no field of their own here; they show only
// as part of PercentUtil.
model::PerformanceProcessorMetric metricOf(const instanceValue& v) {
  model::PerformanceProcessorMetric m;
  m.PercentUserTime = truncated(v.perUser);
  m.PercentSystemTime = truncated(v.perSystem);
  m.PercentIdleTime = truncated(v.perIdle);
  m.PercentInterruptTime = truncated(v.perIrq);
  m.PercentIOTime = truncated(v.perIowait);
  m.PercentUtil = truncated(v.perCPUUsage);
  return m;
}

json::List<model::PerformanceProcessorCore> coreRecords(
    const std::vector<instanceValue>& instances) {
  std::vector<model::PerformanceProcessorCore> cores;
  for (const auto& v : instances) {
    if (isMachine(v)) continue;
    model::PerformanceProcessorCore core;
    fillCommonFields(core, v.instanceName, "performanceProcessorCore");
    core.Index = static_cast<int32_t>(cores.size());
    core.Metric = metricOf(v);
    cores.push_back(std::move(core));
  }
  if (cores.empty()) return std::nullopt;
  return cores;
}

std::vector<model::PerformanceProcessor> processorRecords(
    const std::vector<instanceValue>& instances, const instanceValue* machine) {
  model::PerformanceProcessor p;
  if (machine) {
    fillCommonFields(p, machine->instanceName, "performanceProcessor");
    p.NumOfCores = static_cast<int32_t>(instances.size()) - 1;
    p.Metric = metricOf(*machine);
    p.Cores = coreRecords(instances);
  }
  return {std::move(p)};
}

model::PerformanceProcessors processorsRecord(const instanceValue* machine,
                                              std::vector<model::PerformanceProcessor> processors) {
  model::PerformanceProcessors r;
  if (!machine) return r;
  fillCommonFields(r, machine->instanceName, "performanceProcessors");
  r.Metric = metricOf(*machine);
  r.CPUs = std::move(processors);
  return r;
}

// Reads the processor lines of both readings of one window.
class processorSampler {
 public:
  explicit processorSampler(const Platform& platform) : platform_(platform), log_(logger::Get()) {}

  Result<model::PerformanceProcessors> ProcessorByIndex(int32_t index) {
    auto window = sampleWindow();
    if (!window) return Fail(window.error());
    const auto& instances = window->instances;
    // Index 3 looks for "cpu3". A negative or too large index matches no line and ends in
    // InvalidProcessorIndex, though only after the window has been sampled.
    const std::string target = std::string(kMachine) + std::to_string(index);
    bool found = false;
    std::vector<instanceValue> kept;
    for (const auto& v : instances) {
      std::string name = lowerCase(v.instanceName);
      if (name == target) found = true;
      // The machine line is kept along with the core, since the conversion takes its overall
      // figures from it.
      if (name == target || name == kMachine) kept.push_back(v);
    }
    if (kept.empty() || !found) return Fail(exception::New(InvalidProcessorIndex));
    auto record = convertProcessorDataToAPIModel(kept);
    record.Metric.NumOfProcesses = processCount(window->processes);
    // Without a machine line there is no processor to carry the count.
    if (record.CPUs && !record.CPUs->empty()) {
      // The conversion saw only the kept lines and so counted one core. The full window restores
      // the real number: with eight cores it holds nine instances, which gives 8.
      record.CPUs->at(0).NumOfCores = static_cast<int32_t>(instances.size()) - 1;
    }
    return record;
  }

  Result<model::PerformanceProcessors> Processors() {
    auto window = sampleWindow();
    if (!window) return Fail(window.error());
    auto record = convertProcessorDataToAPIModel(window->instances);
    record.Metric.NumOfProcesses = processCount(window->processes);
    return record;
  }

 private:
  struct window {
    std::vector<instanceValue> instances;
    // Kept as a Result so that a failed count doesn't fail the processor figures.
    Result<int64_t> processes;
  };

  // Two readings of /proc/stat the window apart; the process count is taken while it elapses.
  Result<window> sampleWindow() {
    auto first = ReadParsedFile(platform_, kTabular, "/proc/stat");
    if (!first) return Fail(first.error());
    auto before = getRawProcessorStat(*first);
    Result<int64_t> processes = 0;
    const std::function<void()> duringWindow[] = {[&] { processes = getNumberofProcesses(); },
                                                  [&] { platform_.env->Sleep(kWindow); }};
    utils::RunSideBySide(duringWindow, 2);
    auto second = ReadParsedFile(platform_, kTabular, "/proc/stat");
    if (!second) return Fail(second.error());
    return window{calculateProcessorStat(before, getRawProcessorStat(*second)),
                  std::move(processes)};
  }

  // May run beside the request's thread: logs nothing itself. Counts the lines as ps writes
  // them, the empty ones left out: nothing of a line is kept, however long.
  Result<int64_t> getNumberofProcesses() {
    int64_t count = 0;
    procParser::lineAssembler lines([&](std::string_view line) { count += !line.empty(); });
    Error failed = platform_.env->StreamCommandOutput(
        "ps", {"-A", "--no-headers"}, [&](std::string_view piece) { lines.Feed(piece); });
    lines.Finish();
    if (failed) return Fail(failed);
    return count;
  }

  // A count that could not be taken is 0 (BusyBox's ps, for one, takes none of the options).
  int64_t processCount(const Result<int64_t>& processes) {
    if (processes) return *processes;
    unmeasuredFigures(log_).Note("numOfProcesses", "ps", processes.error());
    return 0;
  }

  const Platform& platform_;
  logger::Log& log_;
};

}  // namespace

rawCPUSample parseCPUFields(const procParser::Line& line) {
  rawCPUSample s;
  if (!line.Values.empty()) s.name = line.Values.front();
  populateRawCPUProcessorCounters(line, s);
  populateRawCPUExtra(line, s);
  return s;
}

std::vector<rawCPUSample> getRawProcessorStat(const procParser::Data& stat) {
  std::vector<rawCPUSample> samples;
  for (const auto& line : stat.Lines) {
    // The processor lines stand together at the top of /proc/stat, so the first other line ends
    // the scan.
    if (line.Values.empty() || !line.Values.front().starts_with(kMachine)) break;
    samples.push_back(parseCPUFields(line));
  }
  return samples;
}

std::vector<instanceValue> calculateProcessorStat(const std::vector<rawCPUSample>& first,
                                                  const std::vector<rawCPUSample>& second) {
  std::vector<instanceValue> out;
  out.reserve(first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    const rawCPUSample& a = first[i];
    const rawCPUSample* b = sameLine(second, i, a.name);
    if (!b) continue;
    const double user = delta(a.user, b->user), nice = delta(a.nice, b->nice),
                 system = delta(a.system, b->system), idle = delta(a.idle, b->idle),
                 iowait = delta(a.iowait, b->iowait), irq = delta(a.irq, b->irq),
                 softIrq = delta(a.softIrq, b->softIrq), steal = delta(a.steal, b->steal),
                 guest = delta(a.guest, b->guest), extra = delta(a.extra, b->extra);
    // The sum of the counters' own moves, so that no share leaves 0..100 when one of them
    // went backwards; equal to the move of the line's total otherwise.
    const double total =
        user + nice + system + idle + iowait + irq + softIrq + steal + guest + extra;
    instanceValue v;
    v.instanceName = a.name;
    // A line that did not move reports no time at all rather than shares that are not numbers;
    // nor does one whose total or idle time went backwards (a core went offline and the machine
    // line lost its idle ticks, a core came back with fresh counters): what remains of its
    // moves would read as the line having been busy all the window.
    const bool backwards = ticks(*b) < ticks(a) || b->idle < a.idle;
    if (total > 0 && !backwards) {
      v.perCPUUsage = (total - idle) * 100 / total;
      const double f = 100 / total;
      v.perUser = user * f;
      v.perNice = nice * f;
      v.perSystem = system * f;
      v.perIdle = idle * f;
      v.perIowait = iowait * f;
      v.perIrq = irq * f;
      v.perSoftIrq = softIrq * f;
      v.perSteal = steal * f;
      v.perGuest = guest * f;
    }
    out.push_back(std::move(v));
  }
  return out;
}

model::PerformanceProcessors convertProcessorDataToAPIModel(
    const std::vector<instanceValue>& instances) {
  auto it = std::find_if(instances.begin(), instances.end(), isMachine);
  const instanceValue* machine = it == instances.end() ? nullptr : &*it;
  return processorsRecord(machine, processorRecords(instances, machine));
}

Result<model::PerformanceProcessors> CollectProcessors(const Platform& platform) {
  return processorSampler(platform).Processors();
}

Result<model::PerformanceProcessors> CollectProcessor(const Platform& platform, int32_t index) {
  return processorSampler(platform).ProcessorByIndex(index);
}

}  // namespace kelvane::collectors
