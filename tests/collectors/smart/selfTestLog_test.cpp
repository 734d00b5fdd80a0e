#include "collectors/smart/selfTestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collectors/smart/smartTestKit.h"
#include "support/sameRecord.h"

namespace kelvane::collectors::smart {
namespace {

using smarttest::parsed;
using ::testing::ElementsAre;
using testing::Fixture;
using ::testing::IsEmpty;
using testing::SameRecord;

TEST(ParseSMARTTestValues, WordsIntoColumns) {
  struct rowCase {
    const char* line;
    std::vector<std::string> columns;
  };
  const rowCase cases[] = {
      {"# 1  Short offline       Completed without error       00%      8124         -",
       {"1", "Short offline", "Completed without error", "00%", "8124", "-"}},
      {"# 1  Short offline       Self-test routine in progress 90%      8124         -",
       {"1", "Short offline", "Self-test routine in progress", "90%", "8124", "-"}},
      {"# 3  Extended offline    Completed: read failure       90%      7000         123456789",
       {"3", "Extended offline", "Completed: read failure", "90%", "7000", "123456789"}},
      // A SAS row has no "%" column: only number and description come out.
      {"# 1  Background short  Completed                   -   12345                 - [-   -    "
       "-]",
       {"1", "Background short"}},
      // Every word after the life time is a column of its own.
      {"# 2  Short offline       Aborted by host               10%      8000         - extra",
       {"2", "Short offline", "Aborted by host", "10%", "8000", "-", "extra"}},
      // A status still being collected when the words run out is left out.
      {"# 1  Short offline       Completed without error", {"1", "Short offline"}},
      {"#", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parseSMARTTestValues(c.line), c.columns) << c.line;
}

TEST(NewestTestResult, FirstEntryAfterTheHeader) {
  struct logCase {
    const char* fixture;
    model::SMARTShortTestResults result;
    bool ended;
  };
  const logCase cases[] = {
      {"smartctl-l-selftest-sata-done.txt",
       {"1", "Short offline", "Completed without error", "00%", "8124", "-"},
       true},
      {"smartctl-l-selftest-sata-running.txt",
       {"1", "Short offline", "Self-test routine in progress", "90%", "8124", "-"},
       false},
      {"smartctl-l-selftest-none.txt", {}, true},
      // The SAS log's header spans two lines: its second half is read as the entry.
      {"smartctl-l-selftest-sas.txt", {}, true},
      // The NVMe log has no "#" mark: its number is taken for one.
      {"smartctl-l-selftest-nvme.txt", {}, true},
  };
  for (const auto& c : cases) {
    auto result = newestTestResult(parsed(selfTestLogConfig(), Fixture(c.fixture)));
    EXPECT_TRUE(SameRecord(result, c.result)) << c.fixture;
    EXPECT_EQ(testEnded(result), c.ended) << c.fixture;
  }
}

TEST(NewestTestResult, HeaderWithoutEntry) {
  auto data =
      parsed(selfTestLogConfig(), "Num  Test_Description    Status\nNum  repeated header\n");
  EXPECT_TRUE(newestTestResult(data).Number.empty());
}

TEST(TestEnded, RemainingTrimmed) {
  for (const char* remaining : {"00%", " 00% ", ""}) {
    EXPECT_TRUE(testEnded({"1", "", "", remaining, "", ""})) << remaining;
  }
  for (const char* remaining : {"0%", "90%", "100%"}) {
    EXPECT_FALSE(testEnded({"1", "", "", remaining, "", ""})) << remaining;
  }
}

}  // namespace
}  // namespace kelvane::collectors::smart
