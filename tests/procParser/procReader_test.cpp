#include "procParser/procReader.h"

#include <gtest/gtest.h>

#include "fakeStream.h"

namespace kelvane::procParser {
namespace {

using Lines = std::vector<std::string>;

// Every line the reader delivers, checking that it then keeps reporting the end.
Lines readAll(procReader& r) {
  Lines out;
  for (;;) {
    auto line = r.ReadLine();
    if (!line) {
      EXPECT_TRUE(IsEndOfFile(line.error()));
      EXPECT_EQ(line.error()->Error(), "End of File");
      // Asking once more after the end shows that the end is a lasting state: a reader that
      // resumed or returned a stale line here would fail.
      auto again = r.ReadLine();
      EXPECT_FALSE(again.has_value());
      return out;
    }
    out.push_back(*line);
  }
}

struct LineCase {
  const char* name;
  std::string text;
  Lines want;
  // Found by argument-dependent lookup, so a failure shows the case's name instead of a dump of
  // its fields.
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

// Each text runs with each chunk size. With chunks of 1 a CR and its LF come from separate reads,
// while the large sizes hold a whole text in one piece; the lines must not differ.
class ReaderLines : public testing::TestWithParam<std::tuple<LineCase, size_t>> {};

TEST_P(ReaderLines, SplitsAtLineEnds) {
  const auto& [c, chunk] = GetParam();
  chunkedStream stream(c.text, chunk);
  procReaderScanner reader(stream);
  EXPECT_EQ(readAll(reader), c.want);
}

const LineCase kLineCases[] = {{"EmptyInput", "", {}},
                               {"FinalLineWithoutLineEnd", "a\nb", {"a", "b"}},
                               {"NoExtraLineAtTheEnd", "a\n", {"a"}},
                               {"EmptyLinesAreLines", "\n\na\n\n", {"", "", "a", ""}},
                               {"CRLF", "a b\r\nc\r\n", {"a b", "c"}},
                               {"OnlyOneCRIsRemoved", "a\r\r\n", {"a\r"}},
                               {"CRInsideALineStays", "a\rb\n", {"a\rb"}},
                               {"LoneCRAtTheEndIsALineEnd", "a\r\nb\r", {"a", "b"}},
                               {"LineEndIsNotTrimmedSpace", "  a \t\n", {"  a \t"}}};

std::string caseName(const testing::TestParamInfo<std::tuple<LineCase, size_t>>& info) {
  return std::string(std::get<0>(info.param).name) + "_chunk" +
         std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderLines,
                         testing::Combine(testing::ValuesIn(kLineCases),
                                          testing::Values(1, 3, 4096, 1 << 20)),
                         caseName);

// Every line of the text as the assembler hands them out, the text fed in pieces of `piece`.
Lines assembled(const std::string& text, size_t piece) {
  Lines out;
  lineAssembler lines([&](std::string_view line) { out.emplace_back(line); });
  for (size_t at = 0; at < text.size(); at += piece) {
    lines.Feed(std::string_view(text).substr(at, piece));
  }
  lines.Finish();
  return out;
}

// Lines that arrive in pieces end as the lines a reader reads.
class AssembledLines : public testing::TestWithParam<std::tuple<LineCase, size_t>> {};

TEST_P(AssembledLines, SplitAtTheLineEndsAReaderSplitsAt) {
  const auto& [c, piece] = GetParam();
  EXPECT_EQ(assembled(c.text, piece), c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, AssembledLines,
                         testing::Combine(testing::ValuesIn(kLineCases),
                                          testing::Values(1, 3, 4096, 1 << 20)),
                         caseName);

struct LimitCase {
  const char* name;
  std::string text;
  // Lengths of the delivered lines.
  std::vector<size_t> want;
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class LineLimit : public testing::TestWithParam<LimitCase> {};

// The bound is 65536 bytes with the line end counted: 65535 + LF and 65534 + CRLF just fit, one
// more byte does not. A line that is too long ends the reading like an end of file, so the "b"
// after it never arrives. Without a line end, all 65536 bytes may be content.
TEST_P(LineLimit, ALineAndItsLineEndFitInto64KiB) {
  const auto& c = GetParam();
  for (size_t chunk : {size_t{1000}, size_t{1} << 20}) {
    chunkedStream stream(c.text, chunk);
    procReaderScanner reader(stream);
    std::vector<size_t> got;
    for (const auto& line : readAll(reader)) got.push_back(line.size());
    EXPECT_EQ(got, c.want) << "chunk " << chunk;
  }
}

std::string x(size_t n) { return std::string(n, 'x'); }

INSTANTIATE_TEST_SUITE_P(
    Table, LineLimit,
    testing::Values(LimitCase{"LongestLineWithLF", "a\n" + x(65535) + "\nb\n", {1, 65535, 1}},
                    LimitCase{"LongestLineWithCRLF", "a\n" + x(65534) + "\r\nb\n", {1, 65534, 1}},
                    LimitCase{"OneByteTooLongWithLF", "a\n" + x(65536) + "\nb\n", {1}},
                    LimitCase{"OneByteTooLongWithCRLF", "a\n" + x(65535) + "\r\nb\n", {1}},
                    LimitCase{
                        "FinalLineFillingTheBufferWithoutLineEnd", "a\n" + x(65536), {1, 65536}},
                    LimitCase{"FinalLineTooLongWithoutLineEnd", "a\n" + x(65537), {1}},
                    LimitCase{"ManyLinesAcrossBufferRefills",
                              std::string(20000, '\n') + x(40000) + "\n" + x(40000),
                              [] {
                                // The text has 20000 + 40001 + 40000 = 100001 bytes, more than
                                // 65536 in total although no single line is, so the reader must
                                // make room while a line is partly read.
                                std::vector<size_t> v(20000, 0);
                                v.push_back(40000);
                                v.push_back(40000);
                                return v;
                              }()}),
    [](const auto& info) { return info.param.name; });

// Past 64 KiB a line is cut, and the lines after it still come.
TEST(AssembledLines, ALongLineIsCutAndTheNextLinesFollow) {
  struct cutCase {
    const char* name;
    std::string text;
    std::vector<size_t> want;  // lengths of the lines handed out
  };
  const cutCase cases[] = {
      {"longest line whole", "a\n" + x(65535) + "\nb\n", {1, 65535, 1}},
      {"a line filling the whole buffer", "a\n" + x(65536) + "\nb\n", {1, 65536, 1}},
      {"one of 70,000 bytes", "a\n" + x(70000) + "\nb\n", {1, 65536, 1}},
      {"a cut line keeps its bytes: its CR is not its end", x(70000) + "\r\nb\r\n", {65536, 1}},
      {"cut without a line end at the end", "a\n" + x(65537), {1, 65536}},
      {"many long lines",
       x(100000) + "\n" + x(100000) + "\n\n" + x(3) + "\n",
       {65536, 65536, 0, 3}},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1000}, size_t{65536}, size_t{1} << 20}) {
      std::vector<size_t> got;
      for (const auto& line : assembled(c.text, piece)) got.push_back(line.size());
      EXPECT_EQ(got, c.want) << c.name << ", pieces of " << piece;
    }
  }
  Lines cut = assembled("12 " + x(70000) + "\n", 4096);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], "12 " + x(65533));
}

// An over-long line must not be skipped in search of its end: of the 300007 bytes in the text,
// 65543 are consumed.
TEST(LineLimit, NothingPastAnOverLongLineIsRead) {
  std::string text = "first\n" + x(200000) + "\n" + std::string(100000, '\n');
  chunkedStream stream(text, 4096);
  procReaderScanner reader(stream);
  EXPECT_EQ(readAll(reader), Lines{"first"});
  // The reader stops with one buffer's worth of the long line and one byte that shows the line
  // goes on.
  EXPECT_EQ(stream.consumed(), 6 + 65536 + 1u);
}

TEST(ReaderErrors, ReadErrorEndsTheLinesAfterWhatWasRead) {
  // The stream fails in the middle of the second line: its first part is still a line.
  chunkedStream stream(
      "one\ntw"
      "o\nthree\n",
      2, 6);
  procReaderScanner reader(stream);
  // The first six bytes are "one", LF and "tw". readAll also demands an end-of-file error here, so
  // ReadLine does not pass on the stream's own failure.
  EXPECT_EQ(readAll(reader), (Lines{"one", "tw"}));
}

TEST(ReaderClose, ClosesACloseableStreamOnly) {
  chunkedStream stream("a\n", 10);
  procReaderScanner reader(stream);
  EXPECT_EQ(reader.Close(), nullptr);
  EXPECT_EQ(stream.closes, 1);

  // Offers reading but no closing, so Close has nothing to call and must still report success.
  struct plain final : utils::Reader {
    Result<size_t> Read(char*, size_t) override { return size_t{0}; }
  } bare;
  procReaderScanner bareReader(bare);
  EXPECT_EQ(bareReader.Close(), nullptr);
}

}  // namespace
}  // namespace kelvane::procParser
