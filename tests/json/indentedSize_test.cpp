#include "json/indentedSize.h"

#include <gtest/gtest.h>

#include <string>

#include "json/decode.h"
#include "json/serializerJSON.h"

namespace kelvane::json {
namespace {

size_t writtenSize(const std::string& text) {
  auto doc = ParseExact(text);
  EXPECT_TRUE(doc.has_value()) << text;
  if (!doc) return 0;
  auto written = IndentedText(*doc);
  EXPECT_TRUE(written.has_value()) << text;
  return written ? written->size() : 0;
}

// The bound against what the writer really makes of the text: equal where nothing is written
// shorter than it is read, never above it.
TEST(IndentedSizeAtLeast, IsTheWrittenSizeOrBelowIt) {
  struct Case {
    std::string text;
    bool exact;
  } cases[] = {
      {"{}", true},
      {"[]", true},
      {"7", true},
      {R"({"a":1})", true},
      {R"(  { "a" : [ 1 , true , null ] , "b" : { } }  )", true},
      {R"({"a":[1,2,{"b":[],"c":{"d":"text with blanks"}}],"e":[[[]]]})", true},
      {R"({"s":"\"quoted\" and \\"})", true},
      {R"({"e":"\u0041"})", false},              // written "A"
      {R"({"n":1.000,"m":1e2})", false},         // written 1 and 100
      {R"({"h":"<tag>"})", false},               // written with \u003c escapes
      {R"({"u":"\ud83d\ude00 emoji"})", false},  // a pair written as 4 bytes
  };
  for (const auto& c : cases) {
    const size_t written = writtenSize(c.text);
    const size_t bound = IndentedSizeAtLeast(c.text);
    if (c.exact) {
      EXPECT_EQ(bound, written) << c.text;
    } else {
      EXPECT_LE(bound, written) << c.text;
    }
  }
}

// Nesting costs the square of its depth: 18 KB of brackets stand for hundreds of megabytes.
TEST(IndentedSizeAtLeast, CountsTheIndentationOfDeepNesting) {
  const size_t depth = 9000;
  const std::string deep = std::string(depth, '[') + std::string(depth, ']');
  EXPECT_GT(IndentedSizeAtLeast(deep), 3 * depth * (depth - 1));
  EXPECT_EQ(IndentedSizeAtLeast("[[[[]]]]"), writtenSize("[[[[]]]]"));
}

// The writer stops once its text passes the bound, whatever the input's own size.
TEST(IndentedTextBound, StopsPastTheBound) {
  auto doc = ParseExact(std::string(2000, '[') + std::string(2000, ']'));
  ASSERT_TRUE(doc.has_value());
  auto whole = IndentedText(*doc);
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(IndentedText(*doc, whole->size()).has_value());
  auto cut = IndentedText(*doc, whole->size() - 1);
  ASSERT_FALSE(cut.has_value());
  EXPECT_NE(cut.error()->Error().find("ErrJSONFailedToSerialize"), std::string::npos);
}

}  // namespace
}  // namespace kelvane::json
