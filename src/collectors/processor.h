#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "model/performanceProcessor.h"
#include "procParser/parser.h"

namespace kelvane::collectors {

// The machine total and every core, over a sampling window.
Result<model::PerformanceProcessors> CollectProcessors(const Platform& platform);
// The machine total plus the one core cpu<index>; "InvalidProcessorIndex" when there is none.
Result<model::PerformanceProcessors> CollectProcessor(const Platform& platform, int32_t index);

// One processor line of one /proc/stat reading, in ticks.
struct rawCPUSample {
  std::string name;
  uint64_t user{};
  uint64_t nice{};
  uint64_t system{};
  uint64_t idle{};
  uint64_t iowait{};
  uint64_t irq{};
  uint64_t softIrq{};
  uint64_t steal{};
  uint64_t guest{};
  // guest_nice and whatever a later kernel appends after it, summed.
  uint64_t extra{};
};

// One processor line over the window, in percent of that line's ticks.
struct instanceValue {
  double perCPUUsage{};
  double perUser{};
  double perNice{};
  double perSystem{};
  double perIdle{};
  double perIowait{};
  double perIrq{};
  double perSoftIrq{};
  double perSteal{};
  double perGuest{};
  std::string instanceName;
};

// The processor lines at the top of a parsed /proc/stat.
std::vector<rawCPUSample> getRawProcessorStat(const procParser::Data& stat);
rawCPUSample parseCPUFields(const procParser::Line& line);

// The shares of every line of the first reading that the second reading has too.
std::vector<instanceValue> calculateProcessorStat(const std::vector<rawCPUSample>& first,
                                                  const std::vector<rawCPUSample>& second);

model::PerformanceProcessors convertProcessorDataToAPIModel(
    const std::vector<instanceValue>& instances);

}  // namespace kelvane::collectors
