#pragma once
// The plug-in configuration file's record.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "collectors/routeList.h"
#include "exception/error.h"
#include "json/fields.h"
#include "model/logLevel.h"

namespace kelvane::config {

// The path template of each route, one member per line of the route list.
struct PerfPluginPath {
#define KELVANE_PATH_MEMBER(member, ...) std::string member;
  KELVANE_ROUTES(KELVANE_PATH_MEMBER)
#undef KELVANE_PATH_MEMBER

  using Self = PerfPluginPath;
  static constexpr std::string_view recordName() { return "PerfPluginPath"; }
  static constexpr auto fields() {
#define KELVANE_PATH_FIELD(member, answer, ...) \
  std::make_tuple(KELVANE_FIELD(member, (collectors::RouteLine __VA_ARGS__).key)),
    return std::tuple_cat(KELVANE_ROUTES(KELVANE_PATH_FIELD) std::tuple<>());
#undef KELVANE_PATH_FIELD
  }
};

// A time limit in whole seconds that never fails the configuration it is part of: anything but a
// positive integer leaves it unset (0), and its user's default applies.
struct TimeLimitSeconds {
  int32_t value{};
  kelvane::Error UnmarshalJSON(std::string_view raw) {
    int32_t v = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), v);
    value = ec == std::errc() && end == raw.data() + raw.size() && v > 0 ? v : 0;
    return nullptr;
  }
  Result<std::string> MarshalJSON() const { return std::to_string(value); }
  friend bool operator==(const TimeLimitSeconds&, const TimeLimitSeconds&) = default;
};

struct PerfPluginConfig {
  PerfPluginPath PluginPath;
  int32_t MaxProcess{};
  json::Map<std::string> URLSuffix;
  model::LogLevel LogLevel;
  int64_t MaxLogFileSizeInMB{};
  int32_t OldLogFileToKeep{};
  int32_t PerfCollectionTimeoutSeconds{};
  // Bounds every program a route runs; unset: the runner's default.
  TimeLimitSeconds CommandTimeoutSeconds;
  int32_t RealtimeProcessCountLimit{};
  json::Map<std::vector<std::string>> PerformanceCounterOperation;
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
    if (!URLSuffix) return {};
    auto it = URLSuffix->find(key);
    return it == URLSuffix->end() ? std::string() : it->second;
  }
};

}  // namespace kelvane::config
