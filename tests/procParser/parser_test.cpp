#include "procParser/parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "fakeStream.h"
#include "procParser/parseLines.h"

namespace kelvane::procParser {
namespace {

using Fields = std::vector<std::string>;

std::string fixture(const std::string& name) {
  // Binary mode keeps the line endings as stored, which the CRLF comparison and the line count
  // rely on.
  std::ifstream in(std::string(KELVANE_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fields of the line listed under key; a failure and no fields when none is.
Fields listed(const Data& d, std::string_view key) {
  const Line* line = d.Find(key);
  if (!line) {
    ADD_FAILURE() << "no line listed under " << key;
    return {};
  }
  return line->Values;
}

Result<Data> parse(const Config& cfg, const std::string& text) {
  utils::StringReader stream(text);
  return Parse(cfg, stream);
}

std::vector<Fields> fieldsOf(const Data& d) {
  std::vector<Fields> out;
  for (const auto& l : d.Lines) out.push_back(l.Values);
  return out;
}

TEST(Parse, EmptyStreamGivesNoLinesAndNoKeys) {
  for (Mode m : {ModeKeyValue, ModeTabular, ModeSeparator}) {
    auto d = parse(Config{m, false, 0, ","}, "");
    ASSERT_TRUE(d) << d.error()->Error();
    EXPECT_TRUE(d->Lines.empty());
    EXPECT_EQ(d->Keys(), 0u);
    EXPECT_EQ(d->Find(""), nullptr);
  }
}

TEST(Parse, MeminfoByKey) {
  std::string text = fixture("meminfo.txt");
  auto d = parse(Config{ModeKeyValue, true, 0, ""}, text);
  ASSERT_TRUE(d) << d.error()->Error();
  // This equality needs a fixture whose last line ends in a line feed and which has no empty
  // lines, as those are skipped here.
  EXPECT_EQ(d->Lines.size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
  EXPECT_EQ(d->Keys(), d->Lines.size());
  const Fields total = listed(*d, "MemTotal");
  ASSERT_EQ(total.size(), 3u);
  EXPECT_EQ(total[2], "kB");
  EXPECT_EQ(d->Lines.front().Values, total);
  EXPECT_EQ(listed(*d, "HugePages_Total"), (Fields{"HugePages_Total", "0"}));
}

TEST(Parse, DiskstatsKeyedByDeviceName) {
  // Fields count from 0, so 2 selects the third column, the device name.
  auto d = parse(Config{ModeTabular, true, 2, ""}, fixture("diskstats.txt"));
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(d->Lines.size(), 10u);
  const Fields vda = listed(*d, "vda");
  ASSERT_EQ(vda.size(), 20u);
  EXPECT_EQ((Fields{vda[0], vda[1], vda[3]}), (Fields{"254", "0", "64875"}));
}

TEST(Parse, CRLFGivesTheSameFieldsAsLF) {
  std::string lf = fixture("meminfo.txt");
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // With skipping on, a line holding only a CR would have to count as empty too, so both settings
  // are compared.
  for (bool ignore : {false, true}) {
    Config cfg{ModeKeyValue, ignore, 0, ""};
    auto a = parse(cfg, lf);
    auto b = parse(cfg, crlf);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(fieldsOf(*a), fieldsOf(*b));
  }
}

TEST(Parse, EmptyAndBlankLines) {
  // The second line is empty and the third holds three spaces. Neither has a field to serve as a
  // key, so both runs end with 2 keys whatever the number of lines.
  const std::string text = "a 1\n\n   \nb 2\n";
  auto listed = parse(Config{ModeTabular, false, 0, ""}, text);
  ASSERT_TRUE(listed);
  EXPECT_EQ(fieldsOf(*listed), (std::vector<Fields>{{"a", "1"}, {}, {}, {"b", "2"}}));
  EXPECT_EQ(listed->Keys(), 2u);

  // A line of spaces is not empty: it stays, without fields.
  auto skipped = parse(Config{ModeTabular, true, 0, ""}, text);
  ASSERT_TRUE(skipped);
  EXPECT_EQ(fieldsOf(*skipped), (std::vector<Fields>{{"a", "1"}, {}, {"b", "2"}}));
  EXPECT_EQ(skipped->Keys(), 2u);
}

TEST(Parse, LastLineOwnsASharedKeyAndAllLinesStay) {
  auto d = parse(Config{ModeSeparator, false, 0, "="}, "k=1\nj=0\nk=2\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(listed(*d, "k"), (Fields{"k", "2"}));
  EXPECT_EQ(fieldsOf(*d), (std::vector<Fields>{{"k", "1"}, {"j", "0"}, {"k", "2"}}));
}

TEST(Parse, KeyFieldIndexesTheLine) {
  auto d = parse(Config{ModeTabular, false, 1, ""}, "sda 8 0\nsdb 8 16\n");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Keys(), 1u);  // both lines share the key "8"; the second wins
  EXPECT_EQ(listed(*d, "8"), (Fields{"sdb", "8", "16"}));
}

// Enough keys to grow the index several times, each listed twice: every key finds its last
// line, and names next to the listed ones find nothing.
TEST(Parse, ManyKeysEachFindTheirLastLine) {
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 1000; ++i) {
      text += "key" + std::to_string(i) + " " + std::to_string(round) + "\n";
    }
  }
  auto d = parse(Config{ModeTabular, false, 0, ""}, text);
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(d->Keys(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    std::string key = "key" + std::to_string(i);
    ASSERT_EQ(d->Find(key), &d->Lines.at(1000 + i)) << key;
    EXPECT_EQ(d->Find(key + "x"), nullptr) << key;
  }
  // A mere prefix of the listed keys and the name one past the last of them must both miss.
  EXPECT_EQ(d->Find("key"), nullptr);
  EXPECT_EQ(d->Find("key1000"), nullptr);
}

// As many distinct keys as a power of two: an index sized to the key count alone would be full,
// and a lookup of an absent key would never find the empty slot that ends it.
TEST(Parse, PowerOfTwoKeysLeaveAbsentKeysFindable) {
  for (int keys : {8, 16, 1024}) {
    std::string text;
    for (int i = 0; i < keys; ++i) text += "k" + std::to_string(i) + " 1\n";
    auto d = parse(Config{ModeTabular, false, 0, ""}, text);
    ASSERT_TRUE(d) << keys;
    EXPECT_EQ(d->Keys(), static_cast<size_t>(keys));
    EXPECT_EQ(d->Find("absent"), nullptr) << keys;
    EXPECT_EQ(d->Find("k" + std::to_string(keys - 1)), &d->Lines.back()) << keys;
  }
}

struct RangeCase {
  const char* name;
  int keyField;
  std::string text;
  bool fails;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class KeyFieldRange : public testing::TestWithParam<RangeCase> {};

// A key field that is too large or negative fails the whole parse, even after good lines: with key
// field 1, "a b" and "c d" pass and "e" ends it. Lines without fields are exempt, so even -1
// passes when there is nothing to index.
TEST_P(KeyFieldRange, OnlyLinesWithFieldsNeedTheKey) {
  const auto& c = GetParam();
  auto d = parse(Config{ModeTabular, false, c.keyField, ""}, c.text);
  if (c.fails) {
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error()->Error(), "index out of range");
  } else {
    ASSERT_TRUE(d) << d.error()->Error();
  }
}

INSTANTIATE_TEST_SUITE_P(Table, KeyFieldRange,
                         testing::Values(RangeCase{"SingleField", 1, "only\n", true},
                                         RangeCase{"AfterGoodLines", 1, "a b\nc d\ne\nf g\n", true},
                                         RangeCase{"Negative", -1, "a b\n", true},
                                         RangeCase{"LinesWithoutFields", 1, "a b\n\n   \n", false},
                                         RangeCase{"NegativeWithoutFields", -1, "\n  \n", false},
                                         RangeCase{"LastField", 2, "a b c\n", false}),
                         [](const auto& info) { return info.param.name; });

TEST(Parse, OverLongLineEndsTheParseWithTheLinesBefore) {
  // The long line is neither cut nor skipped: parsing stops there with success, and "c 3" behind
  // it is never reached.
  std::string text = "a 1\nb 2\n" + std::string(70000, 'x') + "\nc 3\n";
  auto d = parse(Config{ModeTabular, false, 0, ""}, text);
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(fieldsOf(*d), (std::vector<Fields>{{"a", "1"}, {"b", "2"}}));
  EXPECT_EQ(d->Find("c"), nullptr);
}

TEST(Parse, ReadErrorEndsTheParseWithoutError) {
  chunkedStream stream("a 1\nb 2\nc 3\n", 4, 8);
  auto d = Parse(Config{ModeTabular, false, 0, ""}, stream);
  ASSERT_TRUE(d);
  EXPECT_EQ(fieldsOf(*d), (std::vector<Fields>{{"a", "1"}, {"b", "2"}}));
}

TEST(Parse, UnknownModeFails) {
  auto d = parse(Config{static_cast<Mode>(15), false, 0, ""}, "a b\n");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error()->Error(), "unknown parser mode 15");
}

TEST(Parse, EmptySeparatorKeepsEachLineWhole) {
  auto d = parse(Config{ModeSeparator, true, 0, ""}, "  a b \nc:d\n");
  ASSERT_TRUE(d);
  // Only the outer spaces go; the whole trimmed line becomes the single field and therefore also
  // the key.
  EXPECT_EQ(fieldsOf(*d), (std::vector<Fields>{{"a b"}, {"c:d"}}));
}

TEST(Parse, NeverClosesTheStream) {
  chunkedStream stream("a\n", 100);
  auto d = Parse(Config{ModeTabular, false, 0, ""}, stream);
  ASSERT_TRUE(d);
  EXPECT_EQ(stream.closes, 0);
}

// A reader that stops with the given error after two lines, handed in through the parser's
// dependencies.
class stoppingReader final : public procReader {
 public:
  explicit stoppingReader(Error stop) : stop_(std::move(stop)) {}
  Result<std::string> ReadLine() override {
    if (n_ < 2) return "line " + std::to_string(n_++);
    return Fail(stop_);
  }
  Error Close() override { return nullptr; }

 private:
  Error stop_;
  int n_ = 0;
};

struct stopCase {
  const char* name;
  Error stop;
  bool ends;  // the lines end with data rather than fail
};

TEST(Parse, ReadErrorsOtherThanTheEndAreReturnedInsteadOfData) {
  const stopCase cases[] = {
      {"EndOfInput", EndOfFile(), true},
      {"OwnError", errors::New("disk on fire"), false},
      // Told apart by kind, not by text.
      {"ErrorWithTheEndsText", errors::New("End of File"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stoppingReader reader(c.stop);
    // Calling ParseLines directly bypasses the parser's own stream reader, so the chosen error
    // reaches the parsing loop unchanged.
    auto d = ParseLines(Config{ModeTabular, false, 0, ""}, reader);
    if (c.ends) {
      ASSERT_TRUE(d);
      EXPECT_EQ(fieldsOf(*d), (std::vector<Fields>{{"line", "0"}, {"line", "1"}}));
    } else {
      ASSERT_FALSE(d);
      // The very error the reader returned must come back, not a new one with equal text.
      EXPECT_EQ(d.error(), c.stop);
    }
  }
}

TEST(Parse, ParsesSideBySideShareNothing) {
  std::string text = fixture("diskstats.txt");
  std::vector<std::vector<Fields>> results(4);
  {
    std::vector<std::jthread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
      threads.emplace_back([&, i] {
        for (int round = 0; round < 50; ++round) {
          chunkedStream stream(text, 7 + i);
          auto d = Parse(Config{ModeTabular, true, 2, ""}, stream);
          if (d) results[i] = fieldsOf(*d);
        }
      });
    }
  }
  auto want = fieldsOf(*parse(Config{ModeTabular, true, 2, ""}, text));
  for (const auto& r : results) EXPECT_EQ(r, want);
}

}  // namespace
}  // namespace kelvane::procParser
