#include "collectors/sensors.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>

#include "collectors/recordDefaults.h"
#include "json/utf8.h"
#include "procParser/splitLines.h"
#include "utils/transaction.h"

namespace kelvane::collectors::sensors {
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

namespace {

bool containsUpper(std::string_view text, std::string_view word) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(word) != std::string::npos;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

// The limits in parentheses; greedy, so one match runs from the first "(" to the last ")"
// unless a "]" lies between. Matched byte by byte: a degree sign in a single-byte character set
// must not stop the match.
const RE2& rangePattern() {
  static const RE2 re(R"(\(([^]]+)\))", RE2::Latin1);
  return re;
}

std::string rangeOf(std::string_view value) {
  re2::StringPiece text(value.data(), value.size()), match, only;
  int found = 0;
  for (size_t pos = 0;
       found < 2 && rangePattern().Match(text, pos, text.size(), RE2::UNANCHORED, &match, 1);
       pos = match.end() - text.begin()) {
    only = match;
    ++found;
  }
  return found == 1 ? removeReplacementCharacters({only.data(), only.size()}) : std::string();
}

// `sensors` marks a reading past its limits with ALARM; the receiving side knows the mark as
// "ALARAM".
std::string alarmOf(std::string_view value) {
  bool alarm = value.find("ALARM") != std::string_view::npos ||
               value.find("ALARAM") != std::string_view::npos;
  return alarm ? "ALARAM" : "";
}

// Whether the reading's current value is a temperature: its number followed by "°C", by a bare
// "C" where a single-byte character set lost the degree sign, or by " C" as `sensors` prints it
// in the C locale. Voltages such as Vcore share the CORE in their labels.
bool inDegrees(std::string_view value) {
  std::string current = removeReplacementCharacters(value.substr(0, value.find('(')));
  std::string_view rest = procParser::TrimSpace(current);
  size_t numberEnd = std::min(rest.find_first_not_of("+-0123456789."), rest.size());
  if (numberEnd == 0 || !std::isdigit(static_cast<unsigned char>(rest[numberEnd - 1]))) {
    return false;
  }
  std::string_view unit = rest.substr(numberEnd);
  if (unit.starts_with(' ')) unit.remove_prefix(1);
  if (unit.starts_with("\u00b0")) unit.remove_prefix(std::string_view("\u00b0").size());
  return unit.substr(0, unit.find_first_of(" \t")) == "C";
}

model::SensorInfoType readingOf(const SensorsEntry& e) {
  std::string_view value = e.Value;
  return {e.Key, removeReplacementCharacters(value.substr(0, value.find('('))), rangeOf(value),
          alarmOf(value)};
}

}  // namespace

std::string removeReplacementCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = json::detail::utf8Length(text, i);
    if (len == 0) {
      ++i;
      continue;
    }
    if (text.substr(i, len) != json::detail::kReplacement) out.append(text, i, len);
    i += len;
  }
  return out;
}

chipData getChipData(const SensorsChip& chip, std::string name) {
  chipData out{{}, std::move(name), {}};
  for (const auto& e : chip.Entries) {
    if (equalsIgnoringCase(e.Key, "ADAPTER")) {
      out.adapter = e.Value;
    } else if ((containsUpper(e.Key, "TEMP") || containsUpper(e.Key, "CORE")) &&
               inDegrees(e.Value)) {
      out.readings.push_back(readingOf(e));
    }
  }
  return out;
}

Result<SensorsOutput> readSensorsOutput(env::Env& env) {
  env::CommandOutput out = env.RunCommand("sensors", {});
  if (out.Err) return Fail(errors::New("lm-sensors missing"));
  return parseSensorsOutput(std::move(out.Stdout));
}

}  // namespace kelvane::collectors::sensors

namespace kelvane::collectors {

Result<std::shared_ptr<model::Sensors>> CollectSensors(const Platform& platform) {
  logger::Log& log = logger::Get();
  auto output = sensors::readSensorsOutput(*platform.env);
  if (!output || output->Chips.empty()) {
    Error cause = output ? nullptr : output.error();
    log.Warn(utils::Transaction(),
             "Either Sensors are not configured on this machine correctly or absent. Error Cause "
             ": %+v",
             cause);
    return nullptr;
  }
  log.Debug(utils::Transaction(), "GetData for sensors for : %+v", *output);
  auto res = std::make_shared<model::Sensors>();
  res->LastAccessedDateUTC = res->CreateTimeUTC = json::Time::NowUTC();
  res->CreatedBy = kCreatedBy;
  for (const auto& chip : output->Chips) {
    std::string_view name = procParser::TrimSpace(chip.Name);
    // A line of limits wrapped below its reading is no chip.
    if (name.empty() || name.find('(') != std::string_view::npos) continue;
    auto data = sensors::getChipData(chip, std::string(name));
    if (!res->Info) res->Info.emplace();
    model::SensorsInfo info{std::move(data.name), std::move(data.adapter), std::nullopt};
    if (!data.readings.empty()) info.Type = std::move(data.readings);
    res->Info->push_back(std::move(info));
  }
  log.Debug(utils::Transaction(), "GetSensorsData : res %+v ", *res);
  return res;
}

}  // namespace kelvane::collectors
