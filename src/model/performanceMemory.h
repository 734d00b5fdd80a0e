/*
 * Holds one reading of the machine's memory as a flat record of byte figures and counters.
 * RecordHead supplies the time, kind and endpoint keys, and the record's own keys follow them. The
 * figures come from /proc/meminfo and /proc/vmstat; those not measured here keep the 0 of their
 * initialisers.
 */
#pragma once
#include <cstdint>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

struct PerformanceMemory : RecordHead {
  int64_t PhysicalTotalBytes{};
  // Derived, not read: MemTotal 8000 kB and MemAvailable 5000 kB give 3000 * 1024 = 3072000 bytes.
  // Where MemFree stands in for MemAvailable, the page cache counts as in use and the figure is
  // higher.
  int64_t PhysicalInUseBytes{};
  int64_t PhysicalAvailableBytes{};
  // The three Virtual figures belong together: in use plus available gives the total, and on a
  // machine without swap they are 0.
  int64_t VirtualTotalBytes{};
  int64_t VirtualInUseBytes{};
  int64_t VirtualAvailableBytes{};
  int64_t PercentCommittedInUseBytes{};
  int64_t CommittedBytes{};
  // Rises as the page tables take more memory, so a high value means more in use, not more free.
  int64_t FreeSystemPageTableEntriesBytes{};
  int64_t PoolNonPagedBytes{};
  int64_t PagesPerSecondBytes{};
  // A pswpin of 300 gives 300 * 1024 = 307200. Change over time shows only in the difference
  // between two answers.
  int64_t SwapinPerSecondBytes{};
  int64_t SwapoutPerSecondBytes{};
  int64_t PagesOutputPerSec{};
  int64_t MemoryBuffersInBytes{};
  int64_t MemoryCachedInBytes{};
  // Cached already includes the Shmem pages, so adding this to the cached figure counts them
  // twice.
  int64_t MemorySharedInBytes{};
  KELVANE_FIELDS(
      PerformanceMemory, KELVANE_FIELDS_OF(RecordHead),
      KELVANE_FIELD(PhysicalTotalBytes, "physicalTotalBytes",
                    "Bytes: MemTotal of /proc/meminfo (whose kB are KiB)."),
      KELVANE_FIELD(PhysicalInUseBytes, "physicalInUseBytes",
                    "Bytes: physicalTotalBytes minus physicalAvailableBytes."),
      KELVANE_FIELD(PhysicalAvailableBytes, "physicalAvailableBytes",
                    "Bytes: MemAvailable of /proc/meminfo, or MemFree where that is missing or 0."),
      KELVANE_FIELD(VirtualTotalBytes, "virtualTotalBytes",
                    "Bytes: SwapTotal of /proc/meminfo (swap space, not virtual memory)."),
      KELVANE_FIELD(VirtualInUseBytes, "virtualInUseBytes",
                    "Bytes: SwapTotal minus SwapFree of /proc/meminfo."),
      KELVANE_FIELD(VirtualAvailableBytes, "virtualAvailableBytes",
                    "Bytes: SwapFree of /proc/meminfo."),
      KELVANE_FIELD(PercentCommittedInUseBytes, "percentCommittedInUseBytes",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(CommittedBytes, "committedBytes",
                    "Bytes: CommitLimit of /proc/meminfo, what may be committed (not Committed_AS, "
                    "what is)."),
      KELVANE_FIELD(FreeSystemPageTableEntriesBytes, "freeSystemPageTableEntriesBytes",
                    "Bytes: PageTables of /proc/meminfo, the memory the page tables take."),
      KELVANE_FIELD(PoolNonPagedBytes, "poolNonPagedBytes",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(PagesPerSecondBytes, "pagesPerSecondBytes",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(SwapinPerSecondBytes, "swapinPerSecondBytes",
                    "pswpin of /proc/vmstat times 1024: the pages swapped in since boot, a counter "
                    "and not a rate."),
      KELVANE_FIELD(SwapoutPerSecondBytes, "swapoutPerSecondBytes",
                    "pswpout of /proc/vmstat times 1024: the pages swapped out since boot, a "
                    "counter and not a rate."),
      KELVANE_FIELD(PagesOutputPerSec, "pagesOutputPerSec",
                    "Always 0: not measured on this platform."),
      KELVANE_FIELD(MemoryBuffersInBytes, "memoryBuffersInBytes",
                    "Bytes: Buffers of /proc/meminfo."),
      KELVANE_FIELD(MemoryCachedInBytes, "memoryCachedInBytes", "Bytes: Cached of /proc/meminfo."),
      KELVANE_FIELD(MemorySharedInBytes, "memorySharedInBytes", "Bytes: Shmem of /proc/meminfo."))
};

}  // namespace kelvane::model
