#pragma once
// Rows of a drive's attribute table (`smartctl -A`).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/smartRaidData.h"
#include "procParser/parser.h"

namespace kelvane::collectors::smart {

// A full row: ID#, ATTRIBUTE_NAME, FLAG, VALUE, WORST, THRESH, TYPE, UPDATED, WHEN_FAILED and
// the first word of RAW_VALUE. A shorter row is no attribute.
inline constexpr size_t attributeColumns = 10;

// Every line as its words, keyed by the second word (the attribute name).
procParser::Config attributeTableConfig();

// A numeric column; 0 when it is not a decimal that fits 32 bits.
int32_t attributeNumber(std::string_view text);

// Fills the columns both attribute records share from a full row.
template <class Attribute>
void fillAttributeRow(Attribute& attribute, const std::vector<std::string>& row) {
  attribute.ID = attributeNumber(row.at(0));
  attribute.Flag = row.at(2);
  attribute.Value = attributeNumber(row.at(3));
  attribute.Worst = attributeNumber(row.at(4));
  attribute.Threshold = attributeNumber(row.at(5));
  attribute.Stype = row.at(6);
  attribute.Updated = row.at(7);
  attribute.WhenFailed = row.at(8);
  attribute.RawValue = row.at(9);
}

// The last full row named name, whatever the letter case (the table prints
// Hardware_ECC_Recovered); the zero record when there is none.
model::SMARTValues parseSMARTValues(const procParser::Data& data, std::string_view name);

// Sets the ten reported attributes of the device from its table.
void setSMARTValues(model::SMARTRaidDeviceData& device, const procParser::Data& data);

}  // namespace kelvane::collectors::smart
