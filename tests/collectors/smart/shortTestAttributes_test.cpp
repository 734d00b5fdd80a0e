#include "collectors/smart/shortTestAttributes.h"

#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "collectors/smart/smartValues.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using testing::Fixture;

procParser::Data table(const std::string& text) { return parsed(attributeTableConfig(), text); }

TEST(ShortTestAttributes, EveryRowAfterTheHeaderFromItsOwnColumns) {
  auto rows = parseSMARTValuesAfterShortTest(table(Fixture("smartctl-A-sata.txt")));
  ASSERT_TRUE(rows.has_value());
  ASSERT_EQ(rows->size(), 15u);
  EXPECT_EQ(rows->front().ID, 1);
  EXPECT_EQ(rows->front().Name, "Raw_Read_Error_Rate");
  EXPECT_EQ(rows->front().RawValue, "162091192");
  // Two rows of one name keep their own values.
  EXPECT_EQ(rows->at(7).ID, 170);
  EXPECT_EQ(rows->at(7).Name, "Unknown_Attribute");
  EXPECT_EQ(rows->at(7).Threshold, 10);
  EXPECT_EQ(rows->at(8).ID, 171);
  EXPECT_EQ(rows->at(8).Name, "Unknown_Attribute");
  EXPECT_EQ(rows->at(8).RawValue, "2");
  const auto& temperature = rows->at(10);
  EXPECT_EQ(temperature.ID, 194);
  EXPECT_EQ(temperature.Name, "Temperature_Celsius");
  EXPECT_EQ(temperature.Flag, "0x0022");
  EXPECT_EQ(temperature.Value, 36);
  EXPECT_EQ(temperature.Worst, 45);
  EXPECT_EQ(temperature.Threshold, 0);
  EXPECT_EQ(temperature.Stype, "Old_age");
  EXPECT_EQ(temperature.Updated, "Always");
  EXPECT_EQ(temperature.WhenFailed, "-");
  EXPECT_EQ(temperature.RawValue, "36");
  EXPECT_EQ(rows->back().Name, "UDMA_CRC_Error_Count");
}

TEST(ShortTestAttributes, TablesWithoutRows) {
  struct tableCase {
    const char* name;
    std::string text;
  };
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
