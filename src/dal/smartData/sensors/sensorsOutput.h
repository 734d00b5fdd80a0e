#pragma once
// What the `sensors` tool printed: the raw text and, per chip, its "key: value" entries in the
// order printed.
#include <string>
#include <string_view>
#include <vector>

#include "json/fields.h"

namespace kelvane::dal::sensors {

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

}  // namespace kelvane::dal::sensors
