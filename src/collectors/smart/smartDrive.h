#pragma once
// One drive of the drive list and the smartctl arguments that address it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::collectors::smart {

struct smartDrive {
  std::string program;  // field 1: the identifying program, run exactly as written
  bool typed{};         // field 3 is "-d": a device type comes before the name
  std::string type;     // field 4 when typed
  std::string name;     // field 5 when typed, else field 3
};

// The fields of a drive-list line, cut at every single space: two spaces in a row make an
// empty field and nothing is trimmed.
std::vector<std::string> splitDriveLine(std::string_view line);

// The drive a line names; nothing for fewer than three fields, or for "-d" without both a type
// and a name after it.
std::optional<smartDrive> parseDriveLine(std::string_view line);

// The identification arguments: "-i", then "-d" and the type when typed, then the name.
std::vector<std::string> identificationArgs(const smartDrive& drive);

// The given options, then "-d" and the type when the type is not empty, then the name.
std::vector<std::string> smartctlArgs(std::vector<std::string> options, const std::string& type,
                                      const std::string& name);

}  // namespace kelvane::collectors::smart
