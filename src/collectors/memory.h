#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "collectors/platform.h"
#include "model/performanceMemory.h"
#include "procParser/parser.h"
#include "runtime/logger/logger.h"

namespace kelvane::collectors {

// The memory record from /proc/meminfo and /proc/vmstat; a file that cannot be read fails it.
Result<model::PerformanceMemory> CollectMemory(const Platform& platform);

// Turns parsed /proc/meminfo and /proc/vmstat into the memory record.
struct memoryRecordBuilder {
  logger::Log& log;
  model::PerformanceMemory Build(const procParser::Data& meminfo,
                                 const procParser::Data& vmstat) const;
  int64_t meminfoBytes(const procParser::Data& meminfo, const std::string& key) const;
  int64_t vmstatBytes(const procParser::Data& vmstat, const std::string& key) const;

  // Field 1 of the line under key as a number, with the unit in field 2; nothing when the key
  // is missing or the number unreadable (the latter with a Debug line).
  struct reading {
    int64_t value;
    std::string_view unit;
  };
  std::optional<reading> readField(const procParser::Data& data, const std::string& key) const;
};

}  // namespace kelvane::collectors
