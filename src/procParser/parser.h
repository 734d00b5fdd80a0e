#pragma once
// The line parser: turns a text stream (a /proc file, a command's output) into lines of fields
// plus an index of those lines keyed by one chosen field.
#include <memory>
#include <string>
#include <string_view>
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
  bool SkipEmptyLines{};
  // Index of the field that keys a line in Data.
  int KeyField{};
  // The field separator of ModeSeparator; the other modes ignore it.
  std::string Separator;
};

// The fields of one input line, in input order; may be empty.
struct Line {
  std::vector<std::string> Values;
  KELVANE_FIELDS(Line, KELVANE_FIELD(Values, "Values"))
};

// Every processed line in input order, and an index of the lines with fields by their key
// field. The index is a table of positions in Lines, built once after the last line: no line or
// key is stored twice, and no node is allocated per line.
class Data {
 public:
  // Every processed line in input order, also those without fields.
  std::vector<Line> Lines;

  // Lists every line with fields under its Values[keyField], which each such line must have;
  // the last line wins a key. Lines added afterwards are not listed until it is called again.
  void Index(size_t keyField);
  // The line listed under key, or null.
  const Line* Find(std::string_view key) const;
  // How many keys are listed.
  size_t Keys() const { return keys_; }

 private:
  struct slot {
    size_t hash;
    size_t line;  // position in Lines plus one; 0 is a free slot
  };
  std::string_view keyOf(const slot& s) const { return Lines[s.line - 1].Values[keyField_]; }
  // The slot that lists key, or the free slot where it would go.
  size_t slotOf(std::string_view key, size_t hash) const;

  std::vector<slot> slots_;  // open addressing; a power of two, at most half full
  size_t keys_ = 0;
  size_t keyField_ = 0;
};

// Reads the stream to its end (or to a line too long to hold) and splits every line. Keeps
// nothing between calls, so parses may run side by side. Never closes the stream: whoever
// opened it does.
Result<Data> Parse(const Config& cfg, utils::Reader& stream);

}  // namespace kelvane::procParser
