/*
 * Turns the parsed attribute table into typed records. setSMARTValues goes through a fixed list of
 * names, and for each one parseSMARTValues searches the table and fills a record from the matching
 * row.
 */
#include "collectors/smart/smartValues.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "collectors/common/parseInt.h"

namespace kelvane::collectors::smart {
namespace {

// Folds ASCII letters only, independent of the locale; texts of different length are never equal.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

using attributeField = model::SMARTValues model::SMARTRaidDeviceData::*;
// Pairs a table name with the device member it fills. A new attribute needs a row here and a
// larger array size.
constexpr std::array<std::pair<std::string_view, attributeField>, 10> tenAttributes{{
    {"Raw_Read_Error_Rate", &model::SMARTRaidDeviceData::RawReadErrorRate},
    {"Command_Timeout", &model::SMARTRaidDeviceData::CommandTimeout},
    {"Current_Pending_Sector", &model::SMARTRaidDeviceData::CurrentPendingSector},
    {"Hardware_Ecc_Recovered", &model::SMARTRaidDeviceData::HardwareEccRecovered},
    {"Offline_Uncorrectable", &model::SMARTRaidDeviceData::OfflineUncorrectable},
    {"Reallocated_Sector_Ct", &model::SMARTRaidDeviceData::ReallocatedSectorCt},
    {"Seek_Error_Rate", &model::SMARTRaidDeviceData::SeekErrorRate},
    {"Spin_Retry_Count", &model::SMARTRaidDeviceData::SpinRetryCount},
    {"Temperature_Celsius", &model::SMARTRaidDeviceData::TemperatureCelsius},
    {"UDMA_CRC_Error_Count", &model::SMARTRaidDeviceData::UdmaCrcErrorCount},
}};

}  // namespace

procParser::Config attributeTableConfig() {
  return procParser::Config{procParser::ModeTabular, false, 1, ""};
}

int32_t attributeNumber(std::string_view text) {
  auto n = ParseInt64(text);
  // The range is checked before the cast, which would otherwise change the number: "2147483648"
  // gives 0, "2147483647" is kept.
  if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max()) {
    return 0;
  }
  return static_cast<int32_t>(*n);
}

model::SMARTValues parseSMARTValues(const procParser::Data& data, std::string_view name) {
  model::SMARTValues values;
  for (const auto& line : data.Lines) {
    if (line.Values.size() >= attributeColumns && equalIgnoringCase(line.Values[1], name)) {
      // Starts afresh, so a later row of the same name replaces the earlier one entirely.
      values = model::SMARTValues{};
      fillAttributeRow(values, line.Values);
    }
  }
  return values;
}

void setSMARTValues(model::SMARTRaidDeviceData& device, const procParser::Data& data) {
  // Each field is overwritten, so an attribute missing from the table ends as the zero record.
  for (const auto& [name, field] : tenAttributes) device.*field = parseSMARTValues(data, name);
}

}  // namespace kelvane::collectors::smart
