#pragma once
// The line parser: turns a text stream (a /proc file, a command's output) into lines of fields
// plus an index of those lines keyed by one chosen field.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exception/error.h"
#include "json/fields.h"
#include "utils/stream.h"

namespace kelvane::procParser {

// How a line is split into fields.
enum Mode : int {
  ModeKeyValue = 10,   // at ":", then every piece at " "
  ModeTabular = 20,    // at " "
  ModeSeparator = 30,  // at Config::Separator
};

// One call's settings.
struct Config {
  Mode ParserMode{};
  // Skip lines of length zero instead of listing them as lines without fields.
  bool IgnoreNewLine{};
  // Index of the field that keys a line in Data::Map.
  int KeyField{};
  // The field separator of ModeSeparator; the other modes ignore it.
  std::string Separator;
};

// The fields of one input line, in input order; may be empty.
struct Line {
  std::vector<std::string> Values;
  KELVANE_FIELDS(Line, KELVANE_FIELD(Values, "Values"))
};

// Hashes keys given as any kind of string, so that a lookup builds no std::string.
struct keyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Data {
  // Every processed line in input order, also those without fields.
  std::vector<Line> Lines;
  // Where in Lines the lines with at least one field are, keyed by their KeyField; the last
  // line read wins a key. Positions rather than copies: each line is stored once.
  std::unordered_map<std::string, size_t, keyHash, std::equal_to<>> Map;

  // The line listed under key, or null.
  const Line* Find(std::string_view key) const {
    auto it = Map.find(key);
    return it == Map.end() ? nullptr : &Lines[it->second];
  }
};

class Parser {
 public:
  virtual ~Parser();
  // Reads the stream to its end (or to a line too long to hold) and splits every line.
  // Never closes the stream: whoever opened it does.
  virtual Result<Data> Parse(const Config& cfg, utils::Reader& stream) = 0;
};

struct ParserFactoryImpl {
  // A simpleParser wired with the standard mode handlers and line reader.
  std::shared_ptr<Parser> GetParser() const;
};

}  // namespace kelvane::procParser
