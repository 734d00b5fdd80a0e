/*
 * Holds the plug-in configuration as typed members, with the JSON name of each in the field lists.
 * Most values are plain data, but the log level and the command time limit bring their own JSON
 * conversions, which replace unusable text with a fallback instead of reporting an error.
 * BrokerPath is the lookup for URLSuffix and covers the case where the whole map is absent.
 */
#pragma once
// The plug-in configuration file's record.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exception/error.h"
#include "json/fields.h"
#include "model/logLevel.h"

namespace kelvane::model {

// The path template of each route.
struct PerfPluginPath {
  std::string Memory;
  std::string Processor;
  std::string Storage;
  std::string Network;
  std::string Process;
  std::string PerformanceCollection;
  std::string ProcessorIndex;
  std::string Configuration;
  std::string PerfCounterRepair;
  std::string SoftwareRaid;
  std::string RebootData;
  std::string Sensors;
  std::string SmartRaid;
  // Its JSON name is "pagingfile", all in lower case unlike the camel-case names around it. The
  // spelling is part of the file format, so it must not be tidied up.
  std::string PagingFile;
  std::string SmartRaidShortTest;
  std::string TogglePerformanceCounter;
  std::string GenericPerformanceCounter;
  KELVANE_FIELDS(PerfPluginPath, KELVANE_FIELD(Memory, "memory"),
                 KELVANE_FIELD(Processor, "processor"), KELVANE_FIELD(Storage, "storage"),
                 KELVANE_FIELD(Network, "network"), KELVANE_FIELD(Process, "process"),
                 KELVANE_FIELD(PerformanceCollection, "performanceCollection"),
                 KELVANE_FIELD(ProcessorIndex, "processorIndex"),
                 KELVANE_FIELD(Configuration, "configuration"),
                 KELVANE_FIELD(PerfCounterRepair, "perfCounterRepair"),
                 KELVANE_FIELD(SoftwareRaid, "softwareRaid"),
                 KELVANE_FIELD(RebootData, "rebootData"), KELVANE_FIELD(Sensors, "sensors"),
                 KELVANE_FIELD(SmartRaid, "smartRaid"), KELVANE_FIELD(PagingFile, "pagingfile"),
                 KELVANE_FIELD(SmartRaidShortTest, "smartRaidShortTest"),
                 KELVANE_FIELD(TogglePerformanceCounter, "togglePerformanceCounter"),
                 KELVANE_FIELD(GenericPerformanceCounter, "genericPerformanceCounter"))
};

// A time limit in whole seconds that never fails the configuration it is part of: anything but a
// positive integer leaves it unset (0), and its user's default applies.
struct TimeLimitSeconds {
  // Zero means unset, so it cannot be used to ask for a limit of no time at all.
  int32_t value{};
  kelvane::Error UnmarshalJSON(std::string_view raw) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    // The number has to fill the whole text and fit 32 bits. "30" gives 30, while "30.5" stops at
    // the point, a quoted "30" fails at the quote, 3000000000 overflows and -5 is not positive;
    // these four all give 0.
    value = ec == std::errc() && end == raw.data() + raw.size() && v > 0 ? v : 0;
    return nullptr;
  }
  // An unset limit is written as 0, which reads back as unset, so rewriting the file does not
  // change its meaning.
  Result<std::string> MarshalJSON() const { return std::to_string(value); }
  friend bool operator==(const TimeLimitSeconds&, const TimeLimitSeconds&) = default;
};

struct PerfPluginConfig {
  PerfPluginPath PluginPath;
  int32_t MaxProcess{};
  json::Map<std::string> URLSuffix;
  // The type is qualified because the member has the same name. A level that was never set has no
  // JSON text, and its MarshalJSON returns an error.
  model::LogLevel LogLevel;
  int64_t MaxLogFileSizeInMB{};
  int32_t OldLogFileToKeep{};
  int32_t PerfCollectionTimeoutSeconds{};
  // Bounds every program a route runs; unset: the runner's default.
  TimeLimitSeconds CommandTimeoutSeconds;
  int32_t RealtimeProcessCountLimit{};
  json::Map<std::vector<std::string>> PerformanceCounterOperation;
  // Three names begin with a capital: MaxLogFileSizeInMB, OldLogFileToKeep and PerformanceCounter.
  // The last also differs from its member, PerformanceCounterOperation.
  KELVANE_FIELDS(PerfPluginConfig, KELVANE_FIELD(PluginPath, "pluginPath"),
                 KELVANE_FIELD(MaxProcess, "maxProcess"), KELVANE_FIELD(URLSuffix, "urlSuffix"),
                 KELVANE_FIELD(LogLevel, "logLevel"),
                 KELVANE_FIELD(MaxLogFileSizeInMB, "MaxLogFileSizeInMB"),
                 KELVANE_FIELD(OldLogFileToKeep, "OldLogFileToKeep"),
                 KELVANE_FIELD(PerfCollectionTimeoutSeconds, "perfCollectionTimeoutSeconds"),
                 KELVANE_FIELD(CommandTimeoutSeconds, "commandTimeoutSeconds"),
                 KELVANE_FIELD(RealtimeProcessCountLimit, "realtimeProcessCountLimit"),
                 KELVANE_FIELD(PerformanceCounterOperation, "PerformanceCounter"))

  // The broker path of a route: the URLSuffix value under key, empty when missing.
  std::string BrokerPath(const std::string& key) const {
    // The map itself can be absent and must be tested before it is dereferenced. The result is a
    // copy, so it stays valid if the configuration changes later, but a missing key and an empty
    // value look the same to the caller.
    if (!URLSuffix) return {};
    auto it = URLSuffix->find(key);
    return it == URLSuffix->end() ? std::string() : it->second;
  }
};

}  // namespace kelvane::model
