/*
 * Checks how rows of the smartctl -A table become typed attribute records. Text is parsed with
 * attributeTableConfig(); setSMARTValues then fills the ten named attributes of a device, and
 * parseSMARTValues looks up a single one by name. An attribute that is not found is a zero record
 * and not an error, whereas a line the parser cannot split fails the whole table.
 */
#include "collectors/smart/smartValues.h"

#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "support/sameRecord.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using testing::Fixture;
using testing::SameRecord;

procParser::Data table(const std::string& text) { return parsed(attributeTableConfig(), text); }

TEST(SmartValues, TheTenAttributesOfASataTable) {
  model::SMARTRaidDeviceData device;
  setSMARTValues(device, table(Fixture("smartctl-A-sata.txt")));
  // Expected values follow the printed columns without the name. Padded numbers lose their zeros,
  // so 036 becomes 36, while the hexadecimal flag and the last column stay text.
  const std::pair<model::SMARTValues*, model::SMARTValues> cases[] = {
      {&device.RawReadErrorRate, {1, "0x000f", 117, 99, 6, "Pre-fail", "Always", "-", "162091192"}},
      {&device.ReallocatedSectorCt, {5, "0x0033", 100, 100, 10, "Pre-fail", "Always", "-", "8"}},
      {&device.SeekErrorRate, {7, "0x000f", 78, 60, 30, "Pre-fail", "Always", "-", "61440512"}},
      // Not reported by this drive: the zero record.
      {&device.SpinRetryCount, {0, "", 0, 0, 0, "", "", "", ""}},
      {&device.CommandTimeout, {188, "0x0032", 100, 99, 0, "Old_age", "Always", "-", "1"}},
      {&device.TemperatureCelsius, {194, "0x0022", 36, 45, 0, "Old_age", "Always", "-", "36"}},
      // The table prints Hardware_ECC_Recovered.
      {&device.HardwareEccRecovered,
       {195, "0x001a", 40, 23, 0, "Old_age", "Always", "-", "162091192"}},
      {&device.CurrentPendingSector, {197, "0x0012", 100, 100, 0, "Old_age", "Always", "-", "0"}},
      {&device.OfflineUncorrectable, {198, "0x0010", 100, 100, 0, "Old_age", "Offline", "-", "0"}},
      {&device.UdmaCrcErrorCount,
       {199, "0x003e", 200, 200, 0, "Old_age", "Always", "FAILING_NOW", "3"}},
  };
  for (const auto& [values, expected] : cases)
    EXPECT_TRUE(SameRecord(*values, expected)) << expected.ID;
}

// These tables parse without error but hold no row with the wanted names, so the records keep
// their zero values.
TEST(SmartValues, TablesWithoutTheAttributes) {
  for (const char* fixture : {"smartctl-A-sas.txt", "smartctl-A-nvme.txt"}) {
    model::SMARTRaidDeviceData device;
    setSMARTValues(device, table(Fixture(fixture)));
    EXPECT_TRUE(SameRecord(device.TemperatureCelsius, {})) << fixture;
    EXPECT_TRUE(SameRecord(device.RawReadErrorRate, {})) << fixture;
  }
}

TEST(SmartValues, RowsByNameAndWidth) {
  struct rowCase {
    const char* name;
    const char* text;
    model::SMARTValues expected;
  };
  // A full row has ten words; the first case has nine and is ignored. Names match without regard
  // to letter case, so the TEMPERATURE_CELSIUS row replaces the one before it. A number that does
  // not parse gives 0 for its own field and leaves the rest of the row in place: 99999999999 is
  // too large for a 32-bit int and becomes 0, not the largest int.
  const rowCase cases[] = {
      {"short row is absent",
       "194 Temperature_Celsius 0x0022 036 045 000 Old_age Always -\n",
       {0, "", 0, 0, 0, "", "", "", ""}},
      {"short row does not hide a full one",
       "194 Temperature_Celsius 0x0022 036 045 000 Old_age Always - 36\n"
       "194 Temperature_Celsius 0x0022 037\n",
       {194, "0x0022", 36, 45, 0, "Old_age", "Always", "-", "36"}},
      {"last full row wins",
       "194 Temperature_Celsius 0x0022 036 045 000 Old_age Always - 36\n"
       "194 TEMPERATURE_CELSIUS 0x0022 038 045 000 Old_age Always - 38\n",
       {194, "0x0022", 38, 45, 0, "Old_age", "Always", "-", "38"}},
      {"numbers that are no decimals give 0",
       "0x1f Temperature_Celsius 0x0022 3.5 ninety 99999999999 Old_age Always - 36\n",
       {0, "0x0022", 0, 0, 0, "Old_age", "Always", "-", "36"}},
      {"signed and padded numbers",
       "194 Temperature_Celsius 0x0022 +036 -045 000 Old_age Always - 36\n",
       {194, "0x0022", 36, -45, 0, "Old_age", "Always", "-", "36"}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRecord(parseSMARTValues(table(c.text), "Temperature_Celsius"), c.expected))
        << c.name;
  }
}

TEST(SmartValues, OneWordLineFailsTheTable) {
  utils::StringReader reader(Fixture("smartctl-A-cut-off.txt"));
  // Parse is called directly because parsed() would report the expected error as a test failure.
  auto data = procParser::Parse(attributeTableConfig(), reader);
  // Stops the test if there is a value, since error() may only be read when there is none.
  ASSERT_FALSE(data.has_value());
  EXPECT_EQ(data.error()->Error(), "index out of range");
}

}  // namespace
}  // namespace kelvane::collectors::smart
