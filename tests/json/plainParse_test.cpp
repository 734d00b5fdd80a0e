/*
 * ParsePlain reads simple JSON text and reports what it finds as events to a reader, returning
 * false for text it leaves to the library. The first test builds a document from those events and
 * compares it, number kinds included, with the library's own parse. The others check that a
 * refusing reader stops the parse and that ParseExact keeps its depth limit for plain text.
 */
#include "json/plainParse.h"

#include <gtest/gtest.h>

#include <string>

#include "json/decode.h"
#include "json/libraryDocument.h"

namespace kelvane::json::detail {
namespace {

using nlohmann::json;

// A false in handled says nothing about validity: 1.5 is valid JSON and [1,] is not, yet both are
// left to the library.
struct plainCase {
  std::string text;
  bool handled;
};

TEST(ParsePlain, GivesTheLibrarysDocumentOrLeavesTheTextToIt) {
  // Integers are taken up to 18 digits. With 19 digits 1234567890123456789 is left to the library,
  // although it would still fit int64_t.
  const plainCase cases[] = {
      {R"({"a":1,"b":[true,false,null],"c":{"d":"x"}})", true},
      {" {\n\t\"k\" : -12 ,\r\n \"e\":{} , \"f\":[] }  ", true},
      {R"("text")", true},
      {"0", true},
      {"-0", true},
      {"123456789012345678", true},
      {"-123456789012345678", true},
      {R"({"a":1,"a":[2]})", true},  // the later value of a key wins, as in the library
      {"[[[[]],[{}]]]", true},
      {R"({"a":{"b":{"c":[{"d":[]}]}}})", true},
      {R"("esc \" \\ \/ \b \f \n \r \t end")", true},
      {"\"\x7f\"", true},
      // Valid, but left to the library.
      {"1234567890123456789", false},
      {"1.5", false},
      {"1e3", false},
      {R"("\u0041")", false},
      {"\"\xc3\xa9\"", false},
      // A lone continuation byte is no text the fast path may take as it stands.
      {"\"\x80\"", false},
      {"{\"k\":\"a\x80"
       "b\"}",
       false},
      {"\xef\xbb\xbf{}", false},
      // Invalid: the library words the error.
      {"", false},
      {"   ", false},
      {"01", false},
      {"-", false},
      {"--1", false},
      {"\"a\tb\"", false},
      {R"("\x")", false},
      {R"("open)", false},
      {"[1,]", false},
      {R"({"a":1,})", false},
      {R"({"a" 1})", false},
      {R"({1:2})", false},
      {"[1 2]", false},
      {"[1}", false},
      {R"({"a":1])", false},
      {"tru", false},
      {"nullx", false},
      {"[", false},
      {"{} {}", false},
      {R"({"a":1}x)", false},
  };
  for (const auto& c : cases) {
    json got;
    domSax sax(got);
    bool handled = ParsePlain(c.text, sax);
    EXPECT_EQ(handled, c.handled) << c.text;
    // A refusal can come after some events were delivered, so got may hold part of a document and
    // is not compared.
    if (!handled) continue;
    // The false turns exceptions off: invalid text gives a discarded value, which the next
    // assertion catches.
    json want = json::parse(c.text, nullptr, false);
    ASSERT_FALSE(want.is_discarded()) << c.text;
    // The library's == finds a signed and an unsigned 1 equal; sameTyped does not, so a wrong
    // choice of integer event shows up.
    EXPECT_TRUE(sameTyped(got, want))
        << c.text << "\ngot:  " << got.dump() << "\nwant: " << want.dump();
  }
}

TEST(ParsePlain, StopsWhenTheReaderRefusesAnEvent) {
  // Accepts every event but the opening of a second array.
  struct refusing final : nlohmann::json_sax<json> {
    int opened = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    // The first array makes opened 1 and is accepted, the second makes it 2 and is refused.
    bool start_array(std::size_t) override { return ++opened < 2; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
      return false;
    }
  };
  refusing once;
  // The object inside does not count as an array, so this text has a single opening and goes
  // through.
  EXPECT_TRUE(ParsePlain("[1,{}]", once));
  refusing twice;
  EXPECT_FALSE(ParsePlain("[1,[2]]", twice));
  // The count shows that the inner array was reached, so the false came from the reader's refusal
  // and not from the text.
  EXPECT_EQ(twice.opened, 2);
}

TEST(ParsePlain, DeepPlainDocumentsStillFailAtTheDepthLimit) {
  // One level too many: 10001 nested arrays fail and 10000 pass, so the limit itself is allowed.
  // Such text is otherwise plain, so the short cut must not slip past the check.
  std::string deep(10001, '[');
  deep += std::string(10001, ']');
  auto doc = ParseExact(deep);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error()->Error(), "exceeded max depth");
  std::string limit(10000, '[');
  limit += std::string(10000, ']');
  EXPECT_TRUE(ParseExact(limit));
}

}  // namespace
}  // namespace kelvane::json::detail
