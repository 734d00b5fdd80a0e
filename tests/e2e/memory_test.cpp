// The memory route on a fixture /proc/meminfo and /proc/vmstat, answered byte for byte.
#include <gtest/gtest.h>

#include "e2e/plugin_helpers.h"
#include "e2e/schema_helpers.h"

namespace kelvane::e2e {
namespace {

// Every figure differs from the others, so that no two fields can be swapped unseen.
const char* const kMeminfo =
    "MemTotal:        8000000 kB\n"
    "MemFree:         1500000 kB\n"
    "MemAvailable:    5000000 kB\n"
    "Buffers:          200000 kB\n"
    "Cached:          2500000 kB\n"
    "SwapCached:         1000 kB\n"
    "SwapTotal:       2000000 kB\n"
    "SwapFree:        1800000 kB\n"
    "Shmem:             60000 kB\n"
    "CommitLimit:     6000000 kB\n"
    "Committed_AS:    3500000 kB\n"
    "PageTables:        30000 kB\n"
    "HugePages_Total:       0\n";

TEST(MemoryRoute, AnswersTheFixtureInBytes) {
  KELVANE_NEED_PRIVATE_NAMESPACES();
  TempDir dir;
  dir.write("cfg.json", "{}");
  dir.write("meminfo", kMeminfo);
  RunResult r = runPlugin(
      getRequest("/performance/memory", "m-1"),
      {.args = {dir.file("cfg.json")},
       .files = {{"/proc/meminfo", dir.file("meminfo")}, {"/proc/vmstat", fixture("vmstat.txt")}}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(maskTimes(r.out),
            "HTTP/1.1 200 OK\r\n"
            "Connection: close\r\n"
            "Content-Type: text/json\r\n"
            "Kavrin-Plugin-Broker-Path: /performanceMemory\r\n"
            "Kavrin-Plugin-Persist-Data: true\r\n"
            "X-Request-Id: m-1\r\n"
            "\r\n"
            "{\n"
            "   \"createTimeUTC\": \"<time>\",\n"
            "   \"createdBy\": \"/agent/plugin/performance\",\n"
            "   \"index\": 0,\n"
            "   \"name\": \"memory\",\n"
            "   \"type\": \"performanceMemory\",\n"
            "   \"endpointID\": \"\",\n"
            "   \"partnerID\": \"\",\n"
            "   \"clientID\": \"\",\n"
            "   \"siteID\": \"\",\n"
            "   \"physicalTotalBytes\": 8192000000,\n"
            "   \"physicalInUseBytes\": 3072000000,\n"
            "   \"physicalAvailableBytes\": 5120000000,\n"
            "   \"virtualTotalBytes\": 2048000000,\n"
            "   \"virtualInUseBytes\": 204800000,\n"
            "   \"virtualAvailableBytes\": 1843200000,\n"
            "   \"percentCommittedInUseBytes\": 0,\n"
            "   \"committedBytes\": 6144000000,\n"
            "   \"freeSystemPageTableEntriesBytes\": 30720000,\n"
            "   \"poolNonPagedBytes\": 0,\n"
            "   \"pagesPerSecondBytes\": 0,\n"
            "   \"swapinPerSecondBytes\": 7168,\n"
            "   \"swapoutPerSecondBytes\": 11264,\n"
            "   \"pagesOutputPerSec\": 0,\n"
            "   \"memoryBuffersInBytes\": 204800000,\n"
            "   \"memoryCachedInBytes\": 2560000000,\n"
            "   \"memorySharedInBytes\": 61440000\n"
            "}\n");
  EXPECT_EQ(schemaViolation(splitAnswer(r.out).body, "PerformanceMemory"), std::nullopt);
}

}  // namespace
}  // namespace kelvane::e2e
