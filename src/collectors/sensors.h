#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/platform.h"
#include "json/fields.h"
#include "model/sensors.h"
#include "runtime/logger/logger.h"

// What the `sensors` tool printed: the raw text and, per chip, its "key: value" entries in the
// order printed.

namespace kelvane::collectors::sensors {

struct SensorsEntry {
  std::string Key;    // the text before the first ":", untrimmed
  std::string Value;  // the text up to the second ":", trimmed of spaces
  KELVANE_FIELDS(SensorsEntry, KELVANE_FIELD(Key, "key"), KELVANE_FIELD(Value, "value"))
};

struct SensorsChip {
  std::string Name;  // the whole chip line, untrimmed
  std::vector<SensorsEntry> Entries;
  KELVANE_FIELDS(SensorsChip, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Entries, "entries"))
};

struct SensorsOutput {
  std::string Raw;
  std::vector<SensorsChip> Chips;
  KELVANE_FIELDS(SensorsOutput, KELVANE_FIELD(Raw, "raw"), KELVANE_FIELD(Chips, "chips"))
};

// A line without ":" starts a chip (a name seen again replaces the earlier chip); a line with
// ":" is an entry of the latest chip (a key seen again replaces the earlier entry). An indented
// line that opens with "(" is not a chip: it is the wrapped rest of the entry above it.
SensorsOutput parseSensorsOutput(std::string text);

// The sensors answer from what `sensors` prints: each chip with its temperature and core
// readings.

// Runs `sensors`; "lm-sensors missing" when it cannot run or fails.
Result<SensorsOutput> readSensorsOutput(env::Env& env);

struct chipData {
  std::vector<model::SensorInfoType> readings;
  std::string name;
  std::string adapter;
};
chipData getChipData(const SensorsChip& chip, std::string name);

// The text as UTF-8 without its invalid bytes and without U+FFFD: a degree sign printed in a
// single-byte character set disappears, a UTF-8 one stays.
std::string removeReplacementCharacters(std::string_view text);

}  // namespace kelvane::collectors::sensors

namespace kelvane::collectors {

// No record (null) and no error when `sensors` is missing, fails or prints no chip.
Result<std::shared_ptr<model::Sensors>> CollectSensors(const Platform& platform);

}  // namespace kelvane::collectors
