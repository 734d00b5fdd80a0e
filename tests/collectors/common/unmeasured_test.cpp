/*
 * Checks how the reason for a figure that could not be measured is brought onto one log line, and
 * how repeated notes are held back. The log is captured in memory, so the tests can search its
 * text.
 */
#include "collectors/common/unmeasured.h"

#include <gtest/gtest.h>

#include "runtime/logger/testLogger.h"

namespace kelvane::collectors {
namespace {

TEST(OneLineReason, WhiteSpaceRunsBecomeOneBlankAndLongTextsAreCut) {
  EXPECT_EQ(oneLineReason("ps: bad option\nUsage: ps [-o COL]\n\n\t-T\tthreads\r\n"),
            "ps: bad option Usage: ps [-o COL] -T threads");
  EXPECT_EQ(oneLineReason(""), "");
  // Built step by step: g++ 12 misreads the inlined concatenations as out of bounds.
  std::string cut(200, 'x');
  cut += "...";
  // 300 characters are cut to 200, and the three dots come on top, giving 203.
  EXPECT_EQ(oneLineReason(std::string(300, 'x')), cut);
  // Not inside a character: "é" is two bytes, the 200th and 201st.
  std::string across(199, 'x');
  across += "\xc3\xa9yyy";
  std::string cutBefore(199, 'x');
  cutBefore += "...";
  EXPECT_EQ(oneLineReason(across), cutBefore);
}

TEST(Unmeasured, OneLinePerFigureAndSource) {
  logger::Config config;
  config.Name = "unmeasured-once";
  auto log = logger::testing::capture(config);
  unmeasuredFigures notes(*log.log);
  notes.Note("uptime", "uptime -p", "uptime: invalid option -- 'p'\n");
  // Same figure and same source as the note before, so this reason must not appear. The next note
  // shares the source but has another figure, and gets a line of its own.
  notes.Note("uptime", "uptime -p", "a second failure");
  notes.Note("rebootCount", "uptime -p", errors::New("exit status 2"));
  const std::string& text = log.out->text;
  EXPECT_NE(text.find(" WARN   uptime not measured: uptime -p failed: uptime: invalid option -- "
                      "'p'\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("a second failure"), std::string::npos) << text;
  EXPECT_NE(text.find(" WARN   rebootCount not measured: uptime -p failed: exit status 2\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace kelvane::collectors
