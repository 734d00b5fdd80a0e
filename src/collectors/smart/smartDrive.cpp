/*
 * Splits a drive-list line into a smartDrive and builds the smartctl arguments that address a
 * drive. An untyped drive has an empty type, so smartctlArgs can decide on "-d" from the type
 * string alone.
 */
#include "collectors/smart/smartDrive.h"

namespace kelvane::collectors::smart {

std::vector<std::string> splitDriveLine(std::string_view line) {
  std::vector<std::string> fields;
  for (;;) {
    size_t at = line.find(' ');
    fields.emplace_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

std::optional<smartDrive> parseDriveLine(std::string_view line) {
  auto fields = splitDriveLine(line);
  if (fields.size() < 3) return std::nullopt;
  // Field 2 is not looked at: "smartctl -i /dev/sda" names /dev/sda, while "smartctl -i -d sat
  // /dev/sda" gives type sat and the same name.
  if (fields[2] != "-d") return smartDrive{fields[0], false, "", fields[2]};
  if (fields.size() < 5) return std::nullopt;
  return smartDrive{fields[0], true, fields[3], fields[4]};
}

std::vector<std::string> identificationArgs(const smartDrive& drive) {
  if (drive.typed) return {"-i", "-d", drive.type, drive.name};
  return {"-i", drive.name};
}

std::vector<std::string> smartctlArgs(std::vector<std::string> options, const std::string& type,
                                      const std::string& name) {
  if (!type.empty()) {
    options.push_back("-d");
    options.push_back(type);
  }
  options.push_back(name);
  return options;
}

}  // namespace kelvane::collectors::smart
