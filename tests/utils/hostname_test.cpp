/*
 * Checks that a host name is kept only once a read succeeds, and that each caller gets its own
 * fallback until then.
 */
#include "utils/hostname.h"

#include <gtest/gtest.h>

namespace kelvane::utils {
namespace {

int reads = 0;
bool failingRead(std::string&) {
  ++reads;
  return false;
}
bool goodRead(std::string& out) {
  ++reads;
  out = "box-7";
  return true;
}

TEST(Hostname, FailedReadGivesFallbackAndIsRetriedUntilItSucceeds) {
  detail::hostnameCache cache;
  reads = 0;
  EXPECT_EQ(cache.Get("-", failingRead), "-");
  EXPECT_EQ(cache.Get("filler", failingRead), "filler");
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(cache.Get("-", goodRead), "box-7");
  // Once read, the name is kept: no further reads, no fallback.
  EXPECT_EQ(cache.Get("-", failingRead), "box-7");
  EXPECT_EQ(reads, 3);
}

// If the system read failed, the two calls would return their different fallbacks, "-" and
// "other", and the comparison would fail.
TEST(Hostname, ProcessWideNameIsTheSystemName) {
  std::string first = Hostname("-");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(Hostname("other"), first);
}

}  // namespace
}  // namespace kelvane::utils
