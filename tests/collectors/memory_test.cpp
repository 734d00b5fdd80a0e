/*
 * Feeds texts for /proc/meminfo and /proc/vmstat to CollectMemory through a fake platform and
 * compares the record it returns. The parameterised test builds the expected record from fixed
 * fields, the collected time and the figures its case sets. The cases cover fallbacks, units,
 * unreadable fields and the limits of 64-bit arithmetic. A separate test covers sources that
 * cannot be opened, which fail the call instead of giving zeros.
 */
#include "collectors/memory.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/fakeEnv.h"
#include "support/sameRecord.h"

namespace kelvane::collectors {
namespace {

using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using kelvane::testing::SameRecord;

// The figures a case expects; every other figure of the record is expected to be 0.
using Figures = std::function<void(model::PerformanceMemory&)>;

struct MemoryCase {
  std::string name;
  std::string meminfo;
  std::string vmstat;
  Figures figures;
};

// GoogleTest finds this function by its name and argument types and uses it to print a parameter;
// without it a failure would show the bytes of the struct.
void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

class MemoryCollector : public ::testing::TestWithParam<MemoryCase> {};

// The whole record is compared, so that a figure read from a neighbouring key (SwapCached for
// Cached) or left out fails the case.
TEST_P(MemoryCollector, FillsTheRecordFromMeminfoAndVmstat) {
  const MemoryCase& c = GetParam();
  FakePlatform deps;
  deps.env->SetFile("/proc/meminfo", c.meminfo);
  deps.env->SetFile("/proc/vmstat", c.vmstat);
  auto m = CollectMemory(deps);
  ASSERT_TRUE(m) << m.error()->Error();
  EXPECT_FALSE(m->CreateTimeUTC.IsZero());
  EXPECT_EQ(m->CreateTimeUTC.offsetSeconds, 0);
  model::PerformanceMemory want;
  // The time of collection cannot be known beforehand, so it is checked on its own above for being
  // set and in UTC, then copied to let the whole records compare equal.
  want.CreateTimeUTC = m->CreateTimeUTC;
  want.CreatedBy = "/agent/plugin/performance";
  want.Name = "memory";
  want.Type = "performanceMemory";
  c.figures(want);
  EXPECT_TRUE(SameRecord(*m, want));
}

// The 64-bit type matters: 6 * K * K * K is 6442450944, which a 32-bit int could not hold.
constexpr int64_t K = 1024;

INSTANTIATE_TEST_SUITE_P(
    Sources, MemoryCollector,
    ::testing::Values(MemoryCase{"WithSwap", Fixture("meminfo-with-swap.txt"),
                                 Fixture("vmstat.txt"),
                                 [](model::PerformanceMemory& m) {
                                   m.PhysicalTotalBytes = 2048 * K;
                                   // In use is total less available: 2048 - 1024. The swap figures
                                   // follow the same rule, 4096 - 3072 = 1024.
                                   m.PhysicalInUseBytes = 1024 * K;
                                   m.PhysicalAvailableBytes = 1024 * K;
                                   m.VirtualTotalBytes = 4096 * K;
                                   m.VirtualInUseBytes = 1024 * K;
                                   m.VirtualAvailableBytes = 3072 * K;
                                   m.CommittedBytes = 5120 * K;
                                   m.FreeSystemPageTableEntriesBytes = 12 * K;
                                   m.SwapinPerSecondBytes = 7 * K;
                                   m.SwapoutPerSecondBytes = 11 * K;
                                   m.MemoryBuffersInBytes = 16 * K;
                                   m.MemoryCachedInBytes = 256 * K;
                                   m.MemorySharedInBytes = 8 * K;
                                 }},
                      MemoryCase{"NoMemAvailableUsesMemFree",
                                 Fixture("meminfo-no-memavailable.txt"), "pswpout 3\n",
                                 [](model::PerformanceMemory& m) {
                                   m.PhysicalTotalBytes = 2048 * K;
                                   // With no MemAvailable the free memory of 512 kB stands in for
                                   // it, so in use is 2048 - 512 = 1536.
                                   m.PhysicalInUseBytes = 1536 * K;
                                   m.PhysicalAvailableBytes = 512 * K;
                                   m.CommittedBytes = 1024 * K;
                                   m.FreeSystemPageTableEntriesBytes = 12 * K;
                                   // The counter 3 from vmstat times 1024. That text has no pswpin
                                   // line, so the swap-in figure is left at 0.
                                   m.SwapoutPerSecondBytes = 3 * K;
                                   m.MemoryBuffersInBytes = 16 * K;
                                   m.MemoryCachedInBytes = 256 * K;
                                   m.MemorySharedInBytes = 8 * K;
                                 }},
                      MemoryCase{"ZeroMemAvailableUsesMemFree",
                                 "MemTotal: 100 kB\nMemFree: 40 kB\nMemAvailable: 0 kB\n", "",
                                 [](model::PerformanceMemory& m) {
                                   m.PhysicalTotalBytes = 100 * K;
                                   // A MemAvailable of 0 is treated like a missing one: MemFree
                                   // gives 40 kB available, and 100 - 40 = 60 kB are in use.
                                   m.PhysicalInUseBytes = 60 * K;
                                   m.PhysicalAvailableBytes = 40 * K;
                                 }},
                      MemoryCase{"UnitsOtherThanTheThreeGiveZero",
                                 "MemTotal: 2 mB\nMemFree: 1 gB\nSwapTotal: 5 kb\nSwapFree: 5 KB\n"
                                 "Buffers: 3 B\nCached: 4 pages\nShmem: 5\nPageTables: 6 gB\n",
                                 "",
                                 [](model::PerformanceMemory& m) {
                                   // The units kB, mB and gB count, in exactly this spelling and
                                   // in steps of 1024. The rows with kb, KB, B, pages or no unit
                                   // give 0, so their figures are not set here.
                                   m.PhysicalTotalBytes = 2 * K * K;
                                   // Free memory above the total gives a negative figure, 2097152
                                   // - 1073741824 = -1071644672, which is kept and not raised to
                                   // 0.
                                   m.PhysicalInUseBytes = 2 * K * K - K * K * K;
                                   m.PhysicalAvailableBytes = K * K * K;
                                   m.FreeSystemPageTableEntriesBytes = 6 * K * K * K;
                                 }},
                      MemoryCase{"UnreadableOrMissingFieldsGiveZero",
                                 "MemTotal: lots kB\nMemFree:\nMemAvailable: 12\nSwapTotal: 9 kB\n"
                                 "Cached: x kB\n",
                                 "pswpin x\npswpout\n",
                                 [](model::PerformanceMemory& m) {
                                   m.VirtualTotalBytes = 9 * K;
                                   // SwapFree is missing and counts as 0, so all 9 kB are in use.
                                   // The physical figures stay 0: the total is no number,
                                   // MemAvailable has no unit and MemFree has no value.
                                   m.VirtualInUseBytes = 9 * K;
                                 }},
                      // Counts that 64 bits cannot hold in bytes, and differences that 64 bits
                      // cannot hold, give zero.
                      MemoryCase{"ByteCountsBeyond64BitsGiveZero",
                                 "MemTotal: 9007199254740992 kB\nMemFree: 1 kB\n"
                                 "SwapTotal: 9007199254740991 mB\nSwapFree: 2 gB\n"
                                 "CommitLimit: 9007199254740991 kB\nShmem: 9007199254740992 kB\n",
                                 "pswpin 9007199254740992\npswpout -9007199254740992\n",
                                 [](model::PerformanceMemory& m) {
                                   // The total of 2^53 kB would be 2^63 bytes, one more than
                                   // int64_t holds, and becomes 0. The subtraction still takes
                                   // place with that 0: 0 - 1024 = -1024.
                                   m.PhysicalInUseBytes = -K;
                                   m.PhysicalAvailableBytes = K;
                                   // The swap total overflows to 0 in the same way, leaving 0 less
                                   // the 2 gB that are free.
                                   m.VirtualInUseBytes = -2 * K * K * K;
                                   m.VirtualAvailableBytes = 2 * K * K * K;
                                   // The largest kB count that fits: (2^53 - 1) * 1024 is 2^63 -
                                   // 1024.
                                   m.CommittedBytes = 9007199254740991 * K;
                                   // Exactly -2^63, the smallest int64_t, so it still fits, while
                                   // the positive count of the same size given for pswpin does not
                                   // and yields 0.
                                   m.SwapoutPerSecondBytes = -9007199254740992 * K;
                                 }},
                      MemoryCase{"InUseBeyond64BitsGivesZero",
                                 "MemTotal: 9007199254740991 kB\nMemFree: -9007199254740991 kB\n",
                                 "",
                                 [](model::PerformanceMemory& m) {
                                   // Both operands fit, but their difference, 2^64 - 2048, does
                                   // not. Only the in-use figure falls to 0; total and available
                                   // keep their values.
                                   m.PhysicalTotalBytes = 9007199254740991 * K;
                                   m.PhysicalAvailableBytes = -9007199254740991 * K;
                                 }}),
    [](const auto& info) { return info.param.name; });

TEST(MemoryCollectorFailures, UnopenableSourcesFailTheCall) {
  // Each round sets up the other file alone, so the error must name the one left out. An existing
  // /proc/meminfo does not make up for a missing /proc/vmstat, whereas an empty one is accepted in
  // the cases above.
  for (const char* missing : {"/proc/meminfo", "/proc/vmstat"}) {
    FakePlatform deps;
    if (std::string(missing) != "/proc/meminfo")
      deps.env->SetFile("/proc/meminfo", "MemTotal: 1 kB\n");
    if (std::string(missing) != "/proc/vmstat") deps.env->SetFile("/proc/vmstat", "pswpin 1\n");
    auto m = CollectMemory(deps);
    ASSERT_FALSE(m) << missing;
    EXPECT_EQ(m.error()->Error(), std::string("open ") + missing + ": no such file or directory");
  }
}

}  // namespace
}  // namespace kelvane::collectors
