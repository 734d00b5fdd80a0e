/*
 * Checks the text form of a log line by comparing whole strings, so a change in order, spacing or
 * line ending fails a case. Most cases go through AppendTextLine with a fixed host and service
 * name; the last test takes the path shortening of SourceFile by itself.
 */
#include "runtime/logger/textLine.h"

#include <gtest/gtest.h>

namespace kelvane::logger {
namespace {

TEST(TextLine, PartsInOrderSeparatedByOneBlank) {
  struct Case {
    const char* what;
    json::Time t;
    const char* transaction;
    const char* file;
    int line;
    const char* level;
    const char* message;
    const char* want;
  };
  // The fraction is given in nanoseconds and printed in microseconds: 123456789 becomes .123456,
  // and the last three digits are cut.
  const json::Time t{1772600767, 123456789, 0};  // 2026-03-04T05:06:07.123456789Z
  const Case cases[] = {
      {"plain", t, "tx-1", "/work/src/msgl/listener.cpp", 42, "INFO  ", "Starting KELVANE",
       "2026/03/04 05:06:07.123456 host1 KELVANE tx-1 msgl/listener.cpp:42: INFO   Starting "
       "KELVANE\n"},
      {"zero padded, fraction truncated not rounded", json::Time{981173106, 7999, 0}, "t",
       "a/b.cpp", 7, "ERROR ", "m",
       "2001/02/03 04:05:06.000007 host1 KELVANE t a/b.cpp:7: ERROR  m\n"},
      {"empty transaction leaves two blanks", t, "", "x/y.cpp", 1, "WARN  ", "w",
       "2026/03/04 05:06:07.123456 host1 KELVANE  x/y.cpp:1: WARN   w\n"},
      {"unknown caller", t, "t", "", 99, "DEBUG ", "d",
       "2026/03/04 05:06:07.123456 host1 KELVANE t ????:0: DEBUG  d\n"},
      {"message ending in a line feed gets no second one", t, "t", "x/y.cpp", 1, "INFO  ",
       "two\nlines\n", "2026/03/04 05:06:07.123456 host1 KELVANE t x/y.cpp:1: INFO   two\nlines\n"},
      {"empty message still ends the line", t, "t", "x/y.cpp", 1, "INFO  ", "",
       "2026/03/04 05:06:07.123456 host1 KELVANE t x/y.cpp:1: INFO   \n"},
      {"level text unpadded is written as given", t, "", "x/y.cpp", 3, "Audit", "{}",
       "2026/03/04 05:06:07.123456 host1 KELVANE  x/y.cpp:3: Audit {}\n"},
      {"leap day; a time carried with a zone offset is still written in UTC",
       json::Time{951868799, 0, 3600}, "t", "x/y.cpp", 1, "INFO  ", "m",
       "2000/02/29 23:59:59.000000 host1 KELVANE t x/y.cpp:1: INFO   m\n"},
  };
  for (const Case& c : cases) {
    // The existing text shows that the line is appended and the buffer is not cleared first.
    std::string out = "keep:";
    AppendTextLine(out, c.t, "host1", "KELVANE", c.transaction, c.file, c.line, c.level, c.message);
    EXPECT_EQ(out, std::string("keep:") + c.want) << c.what;
  }
}

TEST(TextLine, TimeStampIsTwentySixCharacters) {
  std::string out;
  // 999999999 ns must stay .999999; rounding up would carry into the next second. The 27
  // characters compared are the 26 of the stamp and the blank after it.
  AppendTextLine(out, json::Time{0, 999999999, 0}, "h", "s", "t", "f.cpp", 1, "INFO  ", "m");
  EXPECT_EQ(out.substr(0, 27), "1970/01/01 00:00:00.999999 ");
}

TEST(TextLine, SourceIsLastDirectoryAndFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"/work/src/runtime/logger/log.cpp", "logger/log.cpp"},
      {"logger/log.cpp", "logger/log.cpp"},
      {"log.cpp", "log.cpp"},
      {"/log.cpp", "/log.cpp"},
      {"/a/log.cpp", "a/log.cpp"},
      {"", ""},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(SourceFile(path), want) << path;
}

}  // namespace
}  // namespace kelvane::logger
