#include "collectors/smart/smartValues.h"

#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using testing::Fixture;

procParser::Data table(const std::string& text) { return parsed(attributeTableConfig(), text); }

struct row {
  int32_t id;
  const char* flag;
  int32_t value, worst, threshold;
  const char* type;
  const char* updated;
  const char* whenFailed;
  const char* raw;
};

void expectRow(const model::SMARTValues& v, const row& r, const std::string& what) {
  EXPECT_EQ(v.ID, r.id) << what;
  EXPECT_EQ(v.Flag, r.flag) << what;
  EXPECT_EQ(v.Value, r.value) << what;
  EXPECT_EQ(v.Worst, r.worst) << what;
  EXPECT_EQ(v.Threshold, r.threshold) << what;
  EXPECT_EQ(v.Stype, r.type) << what;
  EXPECT_EQ(v.Updated, r.updated) << what;
  EXPECT_EQ(v.WhenFailed, r.whenFailed) << what;
  EXPECT_EQ(v.RawValue, r.raw) << what;
}

TEST(SmartValues, TheTenAttributesOfASataTable) {
  model::SMARTRaidDeviceData device;
  setSMARTValues(device, table(Fixture("smartctl-A-sata.txt")));
  const std::pair<model::SMARTValues*, row> cases[] = {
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
    expectRow(*values, expected, std::to_string(expected.id));
}

TEST(SmartValues, TablesWithoutTheAttributes) {
  for (const char* fixture : {"smartctl-A-sas.txt", "smartctl-A-nvme.txt"}) {
    model::SMARTRaidDeviceData device;
    setSMARTValues(device, table(Fixture(fixture)));
    expectRow(device.TemperatureCelsius, {0, "", 0, 0, 0, "", "", "", ""}, fixture);
    expectRow(device.RawReadErrorRate, {0, "", 0, 0, 0, "", "", "", ""}, fixture);
  }
}

TEST(SmartValues, RowsByNameAndWidth) {
  struct rowCase {
    const char* name;
    const char* text;
    row expected;
  };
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
    expectRow(parseSMARTValues(table(c.text), "Temperature_Celsius"), c.expected, c.name);
  }
}

TEST(SmartValues, OneWordLineFailsTheTable) {
  utils::StringReader reader(Fixture("smartctl-A-cut-off.txt"));
  auto data = procParser::NewParser()->Parse(attributeTableConfig(), reader);
  ASSERT_FALSE(data.has_value());
  EXPECT_EQ(data.error()->Error(), "index out of range");
}

}  // namespace
}  // namespace kelvane::collectors::smart
