#pragma once
// Log levels, outputs and line forms of a logger, with their JSON texts.
#include <string>
#include <string_view>

#include "exception/error.h"

namespace kelvane::model {

// A level of the log. A higher order is more verbose; a level with an empty name is not set
// and counts as INFO wherever the configured level is consulted.
struct LogLevel {
  int order{};
  std::string name;   // padded with blanks to six characters, as written in text lines
  std::string value;  // the JSON text, quotes included

  static const LogLevel OFF, FATAL, ERROR, WARN, INFO, DEBUG, TRACE;

  bool IsSet() const { return !name.empty(); }
  // The JSON text; an unset level has none.
  Result<std::string> MarshalJSON() const;
  // Reads a raw JSON text; anything that names no level reads as INFO. Never fails.
  kelvane::Error UnmarshalJSON(std::string_view raw);

  friend bool operator==(const LogLevel&, const LogLevel&) = default;
};

// Where the lines of a logger go. MEMORY shares its order with STDOUT; the value tells them apart.
struct Destination {
  int order{};
  std::string value;  // the JSON text, quotes included

  static const Destination FILE, STDOUT, STDERR, DISCARD, MEMORY;

  // Only orders 1..4 name an output; anything else is replaced by FILE before use.
  bool IsValid() const { return order >= 1 && order <= 4; }
  Result<std::string> MarshalJSON() const;
  // Reads a raw JSON text; anything that names no destination (MEMORY included) reads as FILE.
  kelvane::Error UnmarshalJSON(std::string_view raw);

  friend bool operator==(const Destination&, const Destination&) = default;
};

// "JSON" selects the structured record form; every other text selects plain text lines.
using LogFormat = std::string;
inline constexpr std::string_view kFormatJSON = "JSON";
inline constexpr std::string_view kFormatText = "Text";

}  // namespace kelvane::model
