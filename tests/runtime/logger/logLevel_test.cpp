#include "runtime/logger/logLevel.h"

#include <gtest/gtest.h>

namespace kelvane::logger {
namespace {

TEST(LogLevel, TheSevenLevels) {
  const LogLevel* all[] = {&LogLevel::OFF,  &LogLevel::FATAL, &LogLevel::ERROR, &LogLevel::WARN,
                           &LogLevel::INFO, &LogLevel::DEBUG, &LogLevel::TRACE};
  const char* words[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(all[i]->order, i * 10) << words[i];
    EXPECT_EQ(all[i]->name.size(), 6u) << words[i];
    EXPECT_TRUE(all[i]->name.starts_with(words[i])) << words[i];
    EXPECT_EQ(all[i]->value, std::string("\"") + words[i] + "\"");
  }
}

TEST(LogLevel, ReadingJSON) {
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
  EXPECT_EQ(LogLevel::INFO, (LogLevel{40, "INFO  ", "\"INFO\""}));
  EXPECT_NE(LogLevel::INFO, (LogLevel{40, "INFO", "\"INFO\""}));
}

TEST(Destination, ReadingJSON) {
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
