/*
 * Checks how the attribute table of "smartctl -A" becomes typed rows.
 * parseSMARTValuesAfterShortTest goes through the parsed lines and asks isValidAttribute about
 * each one, which accepts rows only once the header has been seen. When no row is accepted, the
 * result is an empty optional and not an empty list.
 */
#include "collectors/smart/shortTestAttributes.h"

#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "collectors/smart/smartValues.h"
#include "support/sameRecord.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using testing::Fixture;
using testing::SameRecord;

procParser::Data table(const std::string& text) { return parsed(attributeTableConfig(), text); }

TEST(ShortTestAttributes, EveryRowAfterTheHeaderFromItsOwnColumns) {
  auto rows = parseSMARTValuesAfterShortTest(table(Fixture("smartctl-A-sata.txt")));
  ASSERT_TRUE(rows.has_value());
  // Stopping here on a wrong size keeps the lookups below, up to index 14, within the list.
  ASSERT_EQ(rows->size(), 15u);
  // Each pair is a row's index and its content. VALUE, WORST and THRESH are read as decimal
  // numbers, so "099" is 99 and "006" is 6; the flag and the raw value stay text.
  const std::pair<size_t, model::SMARTShortTestAttributeValues> expected[] = {
      {0, {1, "Raw_Read_Error_Rate", "0x000f", 117, 99, 6, "Pre-fail", "Always", "-", "162091192"}},
      // Two rows of one name keep their own values.
      {7, {170, "Unknown_Attribute", "0x0032", 100, 100, 10, "Old_age", "Always", "-", "0"}},
      {8, {171, "Unknown_Attribute", "0x0032", 100, 100, 0, "Old_age", "Always", "-", "2"}},
      {10, {194, "Temperature_Celsius", "0x0022", 36, 45, 0, "Old_age", "Always", "-", "36"}},
      {14,
       {199, "UDMA_CRC_Error_Count", "0x003e", 200, 200, 0, "Old_age", "Always", "FAILING_NOW",
        "3"}},
  };
  for (const auto& [at, row] : expected) EXPECT_TRUE(SameRecord(rows->at(at), row)) << at;
}

TEST(ShortTestAttributes, TablesWithoutRows) {
  struct tableCase {
    const char* name;
    std::string text;
  };
  // A full row has ten columns. The short one stops at WHEN_FAILED with nine, so it is refused
  // even after a valid header.
  const tableCase cases[] = {
      {"SAS log pages", Fixture("smartctl-A-sas.txt")},
      {"NVMe health page", Fixture("smartctl-A-nvme.txt")},
      {"rows before the header are banner lines",
       "  1 Raw_Read_Error_Rate 0x000f 117 099 006 Pre-fail Always - 0\n"
       "ID# ATTRIBUTE_NAME FLAG VALUE WORST THRESH TYPE UPDATED WHEN_FAILED RAW_VALUE\n"},
      {"short row after the header",
       "ID# ATTRIBUTE_NAME FLAG VALUE WORST THRESH TYPE UPDATED WHEN_FAILED RAW_VALUE\n"
       "  1 Raw_Read_Error_Rate 0x000f 117 099 006 Pre-fail Always -\n"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(parseSMARTValuesAfterShortTest(table(c.text)).has_value()) << c.name;
  }
}

TEST(ShortTestAttributes, HeaderRowSetsTheFlag) {
  // The caller owns the flag and must pass the same one for all lines of a table. "ID#" alone
  // doesn't set it; the header does, while itself being refused as a row. The same attribute row
  // is therefore refused before it and accepted after it.
  bool header = false;
  EXPECT_FALSE(isValidAttribute(header, {"ID#"}));
  EXPECT_FALSE(isValidAttribute(header, {"1", "Raw_Read_Error_Rate", "0x000f", "117", "099", "006",
                                         "Pre-fail", "Always", "-", "0"}));
  EXPECT_FALSE(isValidAttribute(header, {"ID#", "ATTRIBUTE_NAME", "FLAG"}));
  EXPECT_TRUE(header);
  EXPECT_TRUE(isValidAttribute(header, {"1", "Raw_Read_Error_Rate", "0x000f", "117", "099", "006",
                                        "Pre-fail", "Always", "-", "0"}));
}

}  // namespace
}  // namespace kelvane::collectors::smart
