/*
 * Checks how a smartctl exit status becomes a drive verdict. exitCodeText turns the number into
 * hexadecimal text, and lookupErrorCode finds that text in a table of status and message. The
 * first test chains both steps; the second hands the lookup texts that are no key.
 */
#include "collectors/smart/errorCodes.h"

#include <gtest/gtest.h>

namespace kelvane::collectors::smart {
namespace {

TEST(ExitCodes, StatusInHexLooksUpTheTable) {
  struct codeCase {
    int status;
    const char* text;
    const char* errStatus;
    const char* errString;
  };
  const codeCase cases[] = {
      {0, "0", "PASSED", ""},
      {1, "1", "UNKNOWN", "Command line parse failure"},
      {2, "2", "UNKNOWN", "Device could not be opened"},
      {4, "4", "WARNING", "Checksum failure"},
      {8, "8", "CRITICAL", "Disk is failing"},
      {16, "10", "WARNING", "Disk is in pre-fail"},
      {32, "20", "WARNING", "Disk may be close to failure"},
      {64, "40", "WARNING", "Error log contains errors"},
      {128, "80", "WARNING", "Self-test log contains errors"},
      // Several bits at once, or a status past the table, are no key.
      {100, "64", "UNKNOWN", "Unknown error code"},
      {24, "18", "UNKNOWN", "Unknown error code"},
      {255, "ff", "UNKNOWN", "Unknown error code"},
  };
  // The text must match as a whole: 100 becomes "64", and although its bits 64, 32 and 4 each have
  // a row, the answer is unknown.
  for (const auto& c : cases) {
    EXPECT_EQ(exitCodeText(c.status), c.text) << c.status;
    auto mapping = lookupErrorCode(exitCodeText(c.status));
    EXPECT_EQ(mapping.errStatus, c.errStatus) << c.status;
    EXPECT_EQ(mapping.errString, c.errString) << c.status;
  }
}

TEST(ExitCodes, KeysAreExactTexts) {
  // "16" is the decimal spelling of the status whose key is "10".
  for (const char* text : {"16", "00", " 8", "8\n", ""}) {
    EXPECT_EQ(lookupErrorCode(text).errString, "Unknown error code") << '"' << text << '"';
  }
}

}  // namespace
}  // namespace kelvane::collectors::smart
