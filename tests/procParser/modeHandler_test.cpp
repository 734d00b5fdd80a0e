/*
 * Each case splits one line under one mode and compares the resulting fields, and a separate test
 * checks which mode values are recognised. Across the modes, pieces are trimmed of spaces and
 * empty ones are dropped, so the number of fields can be smaller than the number of separators
 * suggests.
 */
#include "procParser/modeHandler.h"

#include <gtest/gtest.h>

namespace kelvane::procParser {
namespace {

using Fields = std::vector<std::string>;

struct ModeCase {
  const char* name;
  Mode mode;
  std::string separator;
  std::string text;
  Fields want;
  // GoogleTest finds this friend by argument type and prints the case name in its messages instead
  // of the object's contents.
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ModeHandlers : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeHandlers, SplitLineByMode) {
  const auto& c = GetParam();
  ASSERT_TRUE(KnownMode(c.mode));
  Config cfg{c.mode, false, 0, c.separator};
  EXPECT_EQ(SplitLine(c.text, cfg).Values, c.want);
}

// Key-value mode splits at colons as well as spaces, so "8:0" yields "8" and "0", whereas tabular
// mode keeps it whole. Both ignore the configured separator.
INSTANTIATE_TEST_SUITE_P(
    Table, ModeHandlers,
    testing::Values(
        ModeCase{"KeyValueMeminfo",
                 ModeKeyValue,
                 "",
                 "MemTotal:       2048 kB",
                 {"MemTotal", "2048", "kB"}},
        ModeCase{
            "KeyValueSplitsEveryColon", ModeKeyValue, "", "sda 8:0 512", {"sda", "8", "0", "512"}},
        ModeCase{"KeyValueWithoutUnit",
                 ModeKeyValue,
                 "",
                 "HugePages_Total:       0",
                 {"HugePages_Total", "0"}},
        ModeCase{"KeyValueEmptyKey", ModeKeyValue, "", " : a  b :", {"a", "b"}},
        ModeCase{"KeyValueIgnoresSeparator", ModeKeyValue, ",", "a,b: c", {"a,b", "c"}},
        ModeCase{"TabularRunsOfBlanks", ModeTabular, "", "  a   b  ", {"a", "b"}},
        ModeCase{"TabularTabIsNoSeparator", ModeTabular, "", "a\tb c", {"a\tb", "c"}},
        ModeCase{"TabularKeepsColons", ModeTabular, ":", "sda 8:0", {"sda", "8:0"}},
        ModeCase{"TabularOnlySpaces", ModeTabular, "", "    ", {}},
        ModeCase{"SeparatorComma", ModeSeparator, ",", " x, y,,z ", {"x", "y", "z"}},
        ModeCase{"SeparatorMultiByte", ModeSeparator, "=>", "k => v => w", {"k", "v", "w"}},
        ModeCase{"SeparatorEmptyKeepsLineWhole", ModeSeparator, "", "  a b:c  ", {"a b:c"}}),
    [](const auto& info) { return info.param.name; });

TEST(KnownMode, TheThreeModesAndNothingElse) {
  for (Mode known : {ModeKeyValue, ModeTabular, ModeSeparator}) EXPECT_TRUE(KnownMode(known));
  // The casts produce values outside the named modes, including a negative one.
  for (int other : {0, 1, 11, 15, 40, -10}) {
    EXPECT_FALSE(KnownMode(static_cast<Mode>(other))) << other;
  }
}

}  // namespace
}  // namespace kelvane::procParser
