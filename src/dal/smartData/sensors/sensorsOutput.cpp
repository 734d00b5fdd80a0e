#include "dal/smartData/sensors/sensorsOutput.h"

#include <algorithm>

namespace kelvane::dal::sensors {
namespace {

std::string_view trimSpaces(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// `sensors` wraps limits that do not fit on the reading's line onto an indented line of their
// own; taken as a chip, it would swallow every later reading of the real chip.
bool isContinuation(std::string_view line) {
  size_t b = line.find_first_not_of(" \t");
  return b > 0 && b != std::string_view::npos && line[b] == '(';
}

template <class T>
T& replaceOrAppend(std::vector<T>& list, T item, std::string T::*key) {
  auto it = std::find_if(list.begin(), list.end(), [&](const T& x) { return x.*key == item.*key; });
  if (it != list.end()) return *it = std::move(item);
  return list.emplace_back(std::move(item));
}

}  // namespace

SensorsOutput parseSensorsOutput(std::string text) {
  SensorsOutput out;
  SensorsChip* chip = nullptr;
  SensorsEntry* last = nullptr;  // the entry a wrapped line continues
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty()) continue;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (isContinuation(line) && last) {
        last->Value += ' ';
        last->Value += trimSpaces(line);
        continue;
      }
      chip = &replaceOrAppend(out.Chips, SensorsChip{std::string(line), {}}, &SensorsChip::Name);
      last = nullptr;
      continue;
    }
    if (!chip) continue;
    std::string_view value = line.substr(colon + 1);
    value = trimSpaces(value.substr(0, value.find(':')));
    last = &replaceOrAppend(chip->Entries,
                            SensorsEntry{std::string(line.substr(0, colon)), std::string(value)},
                            &SensorsEntry::Key);
  }
  out.Raw = std::move(text);
  return out;
}

}  // namespace kelvane::dal::sensors
