/*
 * Feeds chosen /proc/meminfo and /proc/vmstat texts to CollectMemory and checks the byte figures
 * of the record it returns. A parameterized test puts both texts into a fake platform, runs the
 * collector once per case and compares the figures along with the fixed record fields. A separate
 * test leaves out one source at a time and expects an open error instead of a record.
 */
#include "collectors/memory.h"

#include <gtest/gtest.h>

#include "support/fakeEnv.h"

namespace kelvane::collectors {
namespace {

using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;

// The rows fill this by position, so the order of the int64_t members must match the order of the
// numbers in them; swapping two would still compile.
struct MemoryCase {
  std::string name;
  std::string meminfo;
  std::string vmstat;
  int64_t total, available, inUse, swapTotal, swapFree, swapInUse, committed, swapIn, swapOut;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in place of the raw
// bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryCollector : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryCollector, FillsTheRecordFromMeminfoAndVmstat) {
  const MemoryCase& c = GetParam();
  FakePlatform deps;
  deps.env->SetFile("/proc/meminfo", c.meminfo);
  deps.env->SetFile("/proc/vmstat", c.vmstat);
  auto m = CollectMemory(deps, {});
  // Fatal, because the checks below dereference m.
  ASSERT_TRUE(m) << m.error()->Error();
  EXPECT_EQ(m->PhysicalTotalBytes, c.total);
  EXPECT_EQ(m->PhysicalAvailableBytes, c.available);
  EXPECT_EQ(m->PhysicalInUseBytes, c.inUse);
  EXPECT_EQ(m->VirtualTotalBytes, c.swapTotal);
  EXPECT_EQ(m->VirtualAvailableBytes, c.swapFree);
  EXPECT_EQ(m->VirtualInUseBytes, c.swapInUse);
  EXPECT_EQ(m->CommittedBytes, c.committed);
  EXPECT_EQ(m->SwapinPerSecondBytes, c.swapIn);
  EXPECT_EQ(m->SwapoutPerSecondBytes, c.swapOut);
  EXPECT_EQ(m->Name, "memory");
  EXPECT_EQ(m->Type, "performanceMemory");
  EXPECT_EQ(m->CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(m->CreateTimeUTC.IsZero());
  EXPECT_EQ(m->CreateTimeUTC.offsetSeconds, 0);
}

constexpr int64_t K = 1024;

// A swap count is multiplied by 1024, so pswpout 3 gives 3 * K. 9007199254740992 is 2^53; times
// 1024 it is 2^63, one more than int64_t holds, hence 0, while the negative count gives exactly
// -2^63, which fits. A total that became 0 still enters the subtraction: 0 - K leaves -K in use.
// In the last row total minus available would be 2^64 - 2048, hence 0.
INSTANTIATE_TEST_SUITE_P(
    Sources, MemoryCollector,
    ::testing::Values(
        MemoryCase{"WithSwap", Fixture("meminfo-with-swap.txt"), Fixture("vmstat.txt"), 2048 * K,
                   1024 * K, 1024 * K, 4096 * K, 3072 * K, 1024 * K, 5120 * K, 7 * K, 11 * K},
        MemoryCase{"NoMemAvailableUsesMemFree", Fixture("meminfo-no-memavailable.txt"),
                   "pswpout 3\n", 2048 * K, 512 * K, 1536 * K, 0, 0, 0, 1024 * K, 0, 3 * K},
        MemoryCase{"ZeroMemAvailableUsesMemFree",
                   "MemTotal: 100 kB\nMemFree: 40 kB\nMemAvailable: 0 kB\n", "", 100 * K, 40 * K,
                   60 * K, 0, 0, 0, 0, 0, 0},
        MemoryCase{"UnitsOtherThanTheThreeGiveZero",
                   "MemTotal: 2 mB\nMemFree: 1 gB\nSwapTotal: 5 kb\nSwapFree: 5 KB\n", "", 2 * K* K,
                   K* K* K, 2 * K* K - K* K* K, 0, 0, 0, 0, 0, 0},
        MemoryCase{"UnreadableOrMissingFieldsGiveZero",
                   "MemTotal: lots kB\nMemFree:\nMemAvailable: 12\nSwapTotal: 9 kB\n",
                   "pswpin x\npswpout\n", 0, 0, 0, 9 * K, 0, 9 * K, 0, 0, 0},
        // Counts that 64 bits cannot hold in bytes, and differences that 64 bits
        // cannot hold, give zero.
        MemoryCase{"ByteCountsBeyond64BitsGiveZero",
                   "MemTotal: 9007199254740992 kB\nMemFree: 1 kB\n"
                   "SwapTotal: 9007199254740991 mB\nSwapFree: 2 gB\n"
                   "CommitLimit: 9007199254740991 kB\n",
                   "pswpin 9007199254740992\npswpout -9007199254740992\n", 0, K, -K, 0, 2 * K* K* K,
                   -2 * K* K* K, 9007199254740991 * K, 0, -9007199254740992 * K},
        MemoryCase{"InUseBeyond64BitsGivesZero",
                   "MemTotal: 9007199254740991 kB\nMemFree: -9007199254740991 kB\n", "",
                   9007199254740991 * K, -9007199254740991 * K, 0, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

// An absent file fails the call, whereas an empty one does not: some rows above pass an empty
// vmstat text and expect zeros.
TEST(MemoryCollectorFailures, UnopenableSourcesFailTheCall) {
  for (const char* missing : {"/proc/meminfo", "/proc/vmstat"}) {
    FakePlatform deps;
    if (std::string(missing) != "/proc/meminfo")
      deps.env->SetFile("/proc/meminfo", "MemTotal: 1 kB\n");
    if (std::string(missing) != "/proc/vmstat") deps.env->SetFile("/proc/vmstat", "pswpin 1\n");
    auto m = CollectMemory(deps, {});
    ASSERT_FALSE(m) << missing;
    EXPECT_EQ(m.error()->Error(), std::string("open ") + missing + ": no such file or directory");
  }
}

}  // namespace
}  // namespace kelvane::collectors
