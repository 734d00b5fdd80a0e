/*
 * Checks how log levels and output destinations travel between their JSON text and their
 * constants. Reading is lenient: UnmarshalJSON returns no error for the unknown words and wrong
 * types tried here and settles on a default, INFO for a level and FILE for a destination. Writing
 * is strict, as a value that was not set yields an error instead of text. The reading tests first
 * give the target a value other than the wanted one, so a read that changes nothing cannot pass.
 */
#include "runtime/logger/logLevel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "runtime/logger/textLine.h"

namespace kelvane::logger {
namespace {

// Each level is read from its word in any case, writes that word back as its JSON text, and
// names itself in a text line by that word padded to six characters; each is more verbose than
// the one before.
TEST(LogLevel, EachLevelReadsBackThroughItsWord) {
  const std::string words[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  std::optional<LogLevel> previous;
  for (const std::string& word : words) {
    std::string lower = word;
    // The cast to unsigned char comes first because tolower is undefined for negative char values.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    LogLevel level;
    ASSERT_EQ(level.UnmarshalJSON("\"" + lower + "\""), nullptr) << word;
    ASSERT_TRUE(level.IsSet()) << word;

    auto text = level.MarshalJSON();
    ASSERT_TRUE(text) << word;
    EXPECT_EQ(*text, "\"" + word + "\"");
    // Starts from a level other than the expected one, so the comparison below proves that the
    // read stored something.
    LogLevel again = word == "OFF" ? LogLevel::TRACE : LogLevel::OFF;
    ASSERT_EQ(again.UnmarshalJSON(*text), nullptr) << word;
    EXPECT_EQ(again, level) << word;

    std::string line;
    AppendTextLine(line, json::Time{}, "h", "s", "t", "a/b.cpp", 1, level.name, "m");
    // The longest words have five letters, so the padding is at least one blank: "WARN" gets two,
    // then the separator, giving "WARN   m".
    EXPECT_TRUE(line.ends_with(" a/b.cpp:1: " + word + std::string(6 - word.size(), ' ') + " m\n"))
        << line;

    if (previous) {
      EXPECT_GT(level.order, previous->order) << word;
    }
    previous = level;
  }
}

TEST(LogLevel, ReadingJSON) {
  // Blanks around the quotes are accepted but blanks inside them are not, so "\" DEBUG\"" ends up
  // as INFO. The number 40 also gives INFO by default, although it equals that level's order.
  const std::pair<const char*, const LogLevel*> cases[] = {
      {"\"DEBUG\"", &LogLevel::DEBUG},  {"\"debug\"", &LogLevel::DEBUG},
      {"\"DeBuG\"", &LogLevel::DEBUG},  {"  \t\"trace\"\n", &LogLevel::TRACE},
      {"\"off\"", &LogLevel::OFF},      {"\"Warn\"", &LogLevel::WARN},
      {"\"VERBOSE\"", &LogLevel::INFO}, {"40", &LogLevel::INFO},
      {"debug", &LogLevel::INFO},       {"\"\"", &LogLevel::INFO},
      {"null", &LogLevel::INFO},        {"\" DEBUG\"", &LogLevel::INFO},
  };
  for (const auto& [raw, want] : cases) {
    LogLevel l = LogLevel::TRACE;
    if (*want == LogLevel::TRACE) l = LogLevel::OFF;
    EXPECT_EQ(l.UnmarshalJSON(raw), nullptr) << raw;
    EXPECT_EQ(l, *want) << raw;
  }
}

TEST(LogLevel, WritingJSONGivesValueAndFailsWhenNotSet) {
  EXPECT_EQ(LogLevel::WARN.MarshalJSON().value(), "\"WARN\"");
  auto unset = LogLevel{}.MarshalJSON();
  ASSERT_FALSE(unset.has_value());
  EXPECT_NE(unset.error(), nullptr);
}

TEST(LogLevel, EqualityComparesAllFields) {
  // The name field holds the padded word, so dropping its two blanks is enough to make the levels
  // differ.
  EXPECT_EQ(LogLevel::INFO, (LogLevel{40, "INFO  ", "\"INFO\""}));
  EXPECT_NE(LogLevel::INFO, (LogLevel{40, "INFO", "\"INFO\""}));
}

TEST(Destination, ReadingJSON) {
  // MEMORY cannot be chosen through JSON: it reads as FILE in either case, even though the
  // constant writes itself as "MEMORY".
  const std::pair<const char*, const Destination*> cases[] = {
      {"\"stdout\"", &Destination::STDOUT},
      {"\"STDERR\"", &Destination::STDERR},
      {" \"Discard\" ", &Destination::DISCARD},
      {"\"file\"", &Destination::FILE},
      {"\"MEMORY\"", &Destination::FILE},
      {"\"memory\"", &Destination::FILE},
      {"3", &Destination::FILE},
      {"\"syslog\"", &Destination::FILE},
  };
  for (const auto& [raw, want] : cases) {
    Destination d = Destination::DISCARD;
    if (*want == Destination::DISCARD) d = Destination::STDOUT;
    EXPECT_EQ(d.UnmarshalJSON(raw), nullptr) << raw;
    EXPECT_EQ(d, *want) << raw;
  }
}

TEST(Destination, ValidityAndStdoutVersusMemory) {
  // Both share one order, so equality has to look beyond that field to tell them apart.
  EXPECT_EQ(Destination::MEMORY.order, Destination::STDOUT.order);
  EXPECT_NE(Destination::MEMORY, Destination::STDOUT);
  EXPECT_FALSE(Destination{}.IsValid());
  EXPECT_FALSE((Destination{5, "\"X\""}.IsValid()));
  EXPECT_TRUE(Destination::DISCARD.IsValid());
  EXPECT_EQ(Destination::MEMORY.MarshalJSON().value(), "\"MEMORY\"");
  EXPECT_FALSE(Destination{}.MarshalJSON().has_value());
}

}  // namespace
}  // namespace kelvane::logger
