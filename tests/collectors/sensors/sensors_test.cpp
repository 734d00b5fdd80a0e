/*
 * Checks how the printed output of the sensors command turns into a record of chips and readings.
 * collect puts a canned output behind the fake command and runs the collector once, and render
 * flattens the record to text, so that a case is simply a printed input beside its expected text.
 * Outputs that give a record go through SensorsAnswer; the last test lists outputs that give
 * neither a record nor an error.
 */
#include "collectors/sensors.h"

#include <gtest/gtest.h>

#include "support/fakeEnv.h"

namespace kelvane::collectors::sensors {
namespace {

using kelvane::testing::Failed;
using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using kelvane::testing::Printed;

// One line per chip ("name|adapter", or "name|adapter|null" without readings), then one line
// per reading ("  typeName|tempVol|range|alarmStatus"); "null" when no chip is reported.
std::string render(const model::Sensors& s) {
  // A record without Info differs from no record at all: a lone limits line gives "null" here,
  // whereas empty output gives a null pointer that never reaches this function.
  if (!s.Info) return "null";
  std::string out;
  for (const auto& chip : *s.Info) {
    // A chip whose Type has no value had no reading worth keeping, and the mark makes that
    // visible; an empty list would render as the chip line alone.
    out += chip.Name + "|" + chip.Adapter + (chip.Type ? "" : "|null") + "\n";
    if (!chip.Type) continue;
    // TempVol goes in untrimmed, so the two blanks before "(" show up in the expected text, as in
    // "+42.0°C  |(high".
    for (const auto& r : *chip.Type)
      out += "  " + r.Name + "|" + r.TempVol + "|" + r.Range + "|" + r.AlarmStatus + "\n";
  }
  return out;
}

// Builds a fresh platform for each call, so the list of runs does not carry over from an earlier
// case.
Result<std::shared_ptr<model::Sensors>> collect(const env::CommandOutput& sensors) {
  FakePlatform deps;
  deps.env->SetCommand("sensors", sensors);
  auto res = CollectSensors(deps);
  // Demands exactly one run, of sensors without arguments. This is an EXPECT because the ASSERT
  // macros return without a value and do not compile in a function that has to return one.
  EXPECT_EQ(deps.env->ran, std::vector<std::string>{"sensors"});
  return res;
}

struct SensorsCase {
  std::string name;
  std::string printed;
  std::string expected;
};
// GoogleTest finds this through the type's namespace, so it has to stay beside SensorsCase;
// without it a failure would show the case as raw bytes.
void PrintTo(const SensorsCase& c, std::ostream* os) { *os << c.name; }

class SensorsAnswer : public ::testing::TestWithParam<SensorsCase> {};

TEST_P(SensorsAnswer, ReportsEachChipWithItsTemperatureAndCoreReadings) {
  auto res = collect(Printed(GetParam().printed));
  // Three layers are opened in turn: the Result, the shared pointer, which may be null without an
  // error, and the record itself.
  ASSERT_TRUE(res) << res.error()->Error();
  ASSERT_TRUE(*res);
  EXPECT_EQ(render(**res), GetParam().expected);
  EXPECT_EQ((*res)->CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE((*res)->CreateTimeUTC.IsZero());
  // One time stamp serves as both creation and last access, in UTC with an offset of 0.
  EXPECT_EQ((*res)->CreateTimeUTC, (*res)->LastAccessedDateUTC);
  EXPECT_EQ((*res)->CreateTimeUTC.offsetSeconds, 0);
}

// A reading is kept if its label holds TEMP or CORE in any case and its value is in degrees:
// "Vcore" in volts, "+1.20 Counts" and a bare "C" are dropped. TempVol ends at the first "(" and
// Range runs on to the last ")", so an ALARM (CRIT) behind the limits falls inside it. ALARM or
// ALARAM in the text sets the status to ALARAM. A repeated chipA keeps its first place but loses
// its old readings. Literals are split after \xb0 because the C that follows is a hex digit and
// would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Outputs, SensorsAnswer,
    ::testing::Values(
        // Package, fan, voltage and nct6775's *TIN labels hold neither TEMP nor CORE, and Vcore,
        // which does, reads in volts; the readings after the wrapped PECI line still belong to
        // nct6775.
        SensorsCase{"CoretempNct6775Acpitz", Fixture("sensors-coretemp-nct6775-acpitz.txt"),
                    "coretemp-isa-0000|ISA adapter\n"
                    "  Core 0|+42.0°C  |(high = +80.0°C, crit = +100.0°C)|\n"
                    "  Core 1|+44.0°C  |(high = +80.0°C, crit = +100.0°C)|\n"
                    "  Core 2|+41.0°C  |(high = +80.0°C, crit = +100.0°C)|\n"
                    "  Core 3|+101.0°C  |(high = +80.0°C, crit = +100.0°C)  ALARM (CRIT)|ALARAM\n"
                    "nct6775-isa-0290|ISA adapter\n"
                    "  PCH_CHIP_CPU_MAX_TEMP|+0.0°C||\n"
                    "  PCH_CHIP_TEMP|+52.0°C||\n"
                    "acpitz-acpi-0|ACPI interface\n"
                    "  temp1|+27.8°C  |(crit = +105.0°C)|\n"
                    "  temp2|+29.8°C  |(crit = +105.0°C)|\n"},
        // Only readings in degrees count, however the label reads; a degree sign lost to a
        // single-byte character set still reads as degrees.
        SensorsCase{"OnlyDegreesAreTemperatures",
                    Fixture("sensors-nct6775-voltages-latin1-coretemp.txt"),
                    "nct6775-isa-0290|ISA adapter\n"
                    "  PCH_CHIP_CPU_MAX_TEMP|+0.0°C||\n"
                    "  PCH_CHIP_TEMP|+52.0°C  ALARM||ALARAM\n"
                    "  PCH_CPU_TEMP|+0.0°C||\n"
                    "coretemp-isa-0000|ISA adapter\n"
                    "  Core 0|+43.0C  |(high = +80.0C, crit = +100.0C)|\n"
                    "  Core 1|+45.0C  |(high = +80.0C, crit = +100.0C)|\n"},
        // Every form `sensors` prints a temperature in: C locale, UTF-8, no blank, Latin-1.
        SensorsCase{"TheCLocalesBlankBeforeC", Fixture("sensors-c-locale.txt"),
                    "kvtemp-virtual-0|Virtual device\n"
                    "  Core 0|+43.5 C  |(high = +80.0 C, crit = +100.0 C)|\n"},
        SensorsCase{"EveryDegreeForm",
                    "chip-0\nAdapter: ISA adapter\n"
                    "Core 0:  +43.5 C  (high = +80.0 C)\n"
                    "Core 1:  +44.5\u00b0C  (high = +80.0\u00b0C)\n"
                    "Core 2:  +45.5C\n"
                    "Core 3:  +46.5\xb0"
                    "C  (high = +80.0\xb0"
                    "C)\n"
                    "Core 4:  -5 C\n"
                    "Vcore:   +1.20 V  (min =  +0.80 V)\n"
                    "temp5:   +1.20 Counts\n"
                    "temp6:   C\n",
                    "chip-0|ISA adapter\n"
                    "  Core 0|+43.5 C  |(high = +80.0 C)|\n"
                    "  Core 1|+44.5°C  |(high = +80.0°C)|\n"
                    "  Core 2|+45.5C||\n"
                    "  Core 3|+46.5C  |(high = +80.0C)|\n"
                    "  Core 4|-5 C||\n"},
        SensorsCase{"AlarmMarks",
                    "it8728-isa-0a30\nAdapter: ISA adapter\n"
                    "temp1:        +95.0°C  (low  = +127.0°C, high = +80.0°C)  ALARM  sensor = "
                    "thermistor\n"
                    "temp2:        +20.0°C  ALARAM\n"
                    "temp3:        +30.0°C  (low  =  +0.0°C, high = +80.0°C)  sensor = "
                    "thermistor\n",
                    "it8728-isa-0a30|ISA adapter\n"
                    "  temp1|+95.0°C  |(low  = +127.0°C, high = +80.0°C)|ALARAM\n"
                    "  temp2|+20.0°C  ALARAM||ALARAM\n"
                    "  temp3|+30.0°C  |(low  =  +0.0°C, high = +80.0°C)|\n"},
        // The alarm printed after wrapped limits is not lost, nor is the reading after them.
        SensorsCase{"WrappedLimitsStayWithTheirReading",
                    "it8728-isa-0a30\nAdapter: ISA adapter\n"
                    "temp1:        +91.0°C  (low  = +127.0°C, high = +80.0°C)\n"
                    "                       (crit low = +127.0°C, crit = +90.0°C)  ALARM (CRIT)\n"
                    "temp2:        +40.0°C  (low  = +127.0°C, high = +80.0°C)\n",
                    "it8728-isa-0a30|ISA adapter\n"
                    "  temp1|+91.0°C  |(low  = +127.0°C, high = +80.0°C) (crit low = +127.0°C, "
                    "crit = +90.0°C)  ALARM (CRIT)|ALARAM\n"
                    "  temp2|+40.0°C  |(low  = +127.0°C, high = +80.0°C)|\n"},
        SensorsCase{"SingleByteDegreeSignsDisappear", Fixture("sensors-latin1-degree.txt"),
                    "acpitz-acpi-0|ACPI interface\n  temp1|+27.8C  |(crit = +105.0C)|\n"},
        SensorsCase{"ReplacementCharactersDisappear",
                    "acpitz-acpi-0\nAdapter: ACPI interface\ntemp1: +27.8\xEF\xBF\xBD"
                    "C  (crit = +105.0\xEF\xBF\xBD"
                    "C)\n",
                    "acpitz-acpi-0|ACPI interface\n  temp1|+27.8C  |(crit = +105.0C)|\n"},
        SensorsCase{"ChipWithoutReadingsHasNullType",
                    "nvme-pci-0100\nAdapter: PCI adapter\n"
                    "Composite:    +38.9°C  (low  = -273.1°C, high = +84.8°C)\n",
                    "nvme-pci-0100|PCI adapter|null\n"},
        // A "]" between two parenthesised parts makes two matches: no range.
        SensorsCase{"RangeOnlyFromExactlyOneParenthesisedPart",
                    "chip-0\ntemp1: +40.0°C  (high = +80.0°C) ] (crit = +90.0°C)\n"
                    "temp2: +41.0°C\n",
                    "chip-0|\n  temp1|+40.0°C  ||\n  temp2|+41.0°C||\n"},
        // Entries before any chip are dropped; a repeated key or chip replaces the earlier one.
        SensorsCase{"RepeatsReplaceAndOrphansAreDropped",
                    "temp0: +1.0°C\nchipA\nAdapter: X\ntemp1: +1.0°C\ntemp1: +2.0°C\n"
                    "chipB\nadapter: Y\nchipA\nAdapter: Z\nCORE 9: +9.0°C\n",
                    "chipA|Z\n  CORE 9|+9.0°C||\nchipB|Y|null\n"},
        // The key is kept untrimmed; the value stops at a second ":".
        SensorsCase{"KeyUntrimmedValueUpToSecondColon", "  chip-1  \nboard temp : +5.0°C : extra\n",
                    "chip-1|\n  board temp |+5.0°C||\n"},
        // A limits line before any reading is no chip.
        SensorsCase{"OnlyALimitsLineReportsNoChip", "   (crit = +100.0°C)\n", "null"}),
    [](const auto& info) { return info.param.name; });

// A sensors run that fails or prints nothing counts as a normal outcome: the Result is good and
// its pointer null. The third case prints a chip name but exits with 1, so the failure outweighs
// the output.
TEST(SensorsNoAnswer, NothingToReportIsNoRecordAndNoError) {
  const std::pair<const char*, env::CommandOutput> cases[] = {
      {"not installed", {"", "", -1, errors::New("cannot start \"sensors\"")}},
      {"no sensors found",
       Failed("No sensors found!\nMake sure you loaded all the kernel drivers you need.\n")},
      {"output but failed", {"coretemp-isa-0000\n", "", 1, errors::New("exit status 1")}},
      {"printed nothing", Printed("")},
      {"only blank lines", Printed("\n\n")},
  };
  // The name goes into the messages since the cases share one test. A failing ASSERT also ends the
  // loop and leaves the later cases unchecked.
  for (const auto& [name, out] : cases) {
    auto res = collect(out);
    ASSERT_TRUE(res) << name;
    EXPECT_EQ(*res, nullptr) << name;
  }
}

}  // namespace
}  // namespace kelvane::collectors::sensors
