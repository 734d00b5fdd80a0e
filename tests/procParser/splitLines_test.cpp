#include "procParser/splitLines.h"

#include <gtest/gtest.h>

namespace kelvane::procParser {
namespace {

using Fields = std::vector<std::string>;

struct SplitCase {
  const char* name;
  std::string text;
  std::string sep;
  Fields want;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitLines : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, SplitsTrimsAndDropsEmptyPieces) {
  const auto& c = GetParam();
  EXPECT_EQ(splitLines(c.text, c.sep), c.want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitLines,
    testing::Values(
        SplitCase{"Empty", "", " ", {}}, SplitCase{"OnlyWhiteSpace", " \t\r\n\v\f ", " ", {}},
        SplitCase{"RunsOfBlanksAreOneSeparator", "  a   b  ", " ", {"a", "b"}},
        SplitCase{"TabIsPartOfAField", "a\tb c", " ", {"a\tb", "c"}},
        SplitCase{"TabBesideSeparatorIsTrimmed", "a \tb", " ", {"a", "b"}},
        SplitCase{"AdjacentSeparatorsGiveDroppedEmptyPiece", "a,,b,", ",", {"a", "b"}},
        SplitCase{"PiecesAreTrimmed", " a , b ,c ", ",", {"a", "b", "c"}},
        SplitCase{"ColonKeepsTheValueWhole", "MemTotal:   2048 kB", ":", {"MemTotal", "2048 kB"}},
        SplitCase{"SeparatorNotFound", "abc", ",", {"abc"}},
        SplitCase{"MultiByteSeparatorMatchesExactly", "a:::b::c", "::", {"a", ":b", "c"}},
        SplitCase{"EmptySeparatorKeepsTrimmedTextWhole", "  a b  ", "", {"a b"}},
        SplitCase{"UnicodeSpacesAreTrimmed",
                  "\u00a0\u3000a b\u2028\u2029\u202f\u205f\u1680\u0085",
                  " ",
                  {"a", "b"}},
        SplitCase{"EnQuadToHairSpaceAreTrimmed", "\u2000\u2005\u200aword\u200a", " ", {"word"}},
        SplitCase{"UnicodeSpaceIsNoSeparator", "a\u00a0b", " ", {"a\u00a0b"}},
        SplitCase{"UnicodeSpaceBesideSeparatorIsTrimmed", "a\u00a0, b", ",", {"a", "b"}},
        // Zero-width space and other letters are not white space.
        SplitCase{"ZeroWidthSpaceStays", "\u200bx\u200b", " ", {"\u200bx\u200b"}},
        SplitCase{"AccentedLettersStay", "\u00e9t\u00e9", " ", {"\u00e9t\u00e9"}},
        // Broken UTF-8 is kept as it is, also when it ends like a space character.
        SplitCase{"StrayContinuationBytesStay", "\x85x\xa0", " ", {"\x85x\xa0"}},
        SplitCase{"TruncatedSpaceSequenceStays", "x\xe2\x80", " ", {"x\xe2\x80"}}),
    [](const auto& info) { return info.param.name; });

// The collector holds the first pieces of a line in place and the rest in a list of its own:
// lines of every length around that bound keep all their fields, in order.
TEST(SplitLines, LongLinesKeepEveryFieldInOrder) {
  for (int count : {31, 32, 33, 40, 100}) {
    std::string text;
    Fields want;
    for (int i = 0; i < count; ++i) {
      want.push_back("f" + std::to_string(i));
      text += "  " + want.back();
    }
    EXPECT_EQ(splitLines(text, " "), want) << count;
  }
}

TEST(TrimSpace, KeepsInnerSpaceAndReturnsAViewIntoTheText) {
  std::string text = " \u3000a \u00a0 b\t\r\n";
  std::string_view got = TrimSpace(text);
  EXPECT_EQ(got, "a \u00a0 b");
  EXPECT_EQ(got.data(), text.data() + 4);
}

}  // namespace
}  // namespace kelvane::procParser
