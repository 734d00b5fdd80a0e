/*
 * Feeds text in the format of smaps and smaps_rollup to the private memory sum and compares the
 * byte totals, first for whole fixtures and then for a table of odd lines.
 */
#include "collectors/process/privateMemory.h"

#include <gtest/gtest.h>

#include "support/fakeEnv.h"
#include "utils/stream.h"

namespace kelvane::collectors {
namespace {

using kelvane::testing::Fixture;

int64_t sum(const std::string& text) {
  utils::StringReader in(text);
  return privateMemory::sumPrivateBytes(in);
}

TEST(PrivateBytes, SumsThePrivateLinesOfEveryMapping) {
  EXPECT_EQ(sum(Fixture("smaps-two-mappings.txt")), 16384);
  EXPECT_EQ(sum(Fixture("smaps_rollup-16k-private.txt")), 16384);
}

TEST(PrivateBytes, UnitsAndOddLines) {
  // A line whose value cannot be used adds nothing and does not stop the sum. 9007199254740992 kB
  // is 2^63 bytes, one more than int64_t holds, so that line is dropped, while 9007199254740991 kB
  // still fits and is counted.
  const std::pair<const char*, int64_t> cases[] = {
      {"Private_Dirty: 2 mB\n", 2 * 1048576},
      {"Private_Hugetlb: 1 gB\n", 1073741824},
      {"Private_Clean: 3 KB\nPrivate_Dirty: 3 kb\nPrivate_Dirty: 3 B\n", 0},
      {"Private_Dirty: 8\n", 0},
      {"Private_Dirty: lots kB\nPrivate_Clean: 1 kB\n", 1024},
      {"Private_Dirty: -2 kB\nPrivate_Clean: 3 kB\n", 1024},
      {"Shared_Dirty: 8 kB\nRss: 8 kB\nPrivateish: 1 kB\n", 1024},
      {"Private_Dirty: 9223372036854775807 kB\nPrivate_Clean: 1 kB\n", 1024},
      {"Private_Dirty: 9007199254740992 kB\nPrivate_Clean: 9007199254740991 kB\n",
       9007199254740991 * 1024},
      // Split as the key-value parser splits: every colon, then every blank.
      {"  Private_Dirty  :  \t 5   kB  \r\n", 5 * 1024},
      {"x Private_Dirty: 5 kB\n", 0},
      {"Private:Dirty: 5 kB\n", 0},
      {"Private_Dirty: 5: kB\n", 5 * 1024},
      {"Private_Dirty: 1 kB", 1024},
      {"", 0},
  };
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(sum(text), bytes) << text;
  }
}

}  // namespace
}  // namespace kelvane::collectors
