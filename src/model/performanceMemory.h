/*
 * Holds one answer about the machine's memory as plain 64-bit integers and ties each to its JSON
 * key. The record head supplies the identity and the endpoint ids, and its fields are spliced in
 * ahead of the counters. There is no logic here: the members are filled elsewhere and reach the
 * answer through the field list.
 */
#pragma once
#include <cstdint>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

// Every counter starts at zero, so one that was never filled looks the same as a measured zero.
struct PerformanceMemory : RecordHead {
  int64_t PhysicalTotalBytes{};
  int64_t PhysicalInUseBytes{};
  int64_t PhysicalAvailableBytes{};
  int64_t VirtualTotalBytes{};
  int64_t VirtualInUseBytes{};
  int64_t VirtualAvailableBytes{};
  // An integer, so a fraction is dropped on assignment: 41.7 is stored as 41.
  int64_t PercentCommittedInUseBytes{};
  int64_t CommittedBytes{};
  int64_t FreeSystemPageTableEntriesBytes{};
  int64_t PoolNonPagedBytes{};
  int64_t PagesPerSecondBytes{};
  int64_t SwapinPerSecondBytes{};
  int64_t SwapoutPerSecondBytes{};
  int64_t PagesOutputPerSec{};
  int64_t MemoryBuffersInBytes{};
  int64_t MemoryCachedInBytes{};
  int64_t MemorySharedInBytes{};
  // A new member needs its own entry here to be part of the JSON. The quoted key does not depend
  // on the member's name.
  KELVANE_FIELDS(PerformanceMemory, KELVANE_FIELDS_OF(RecordHead),
                 KELVANE_FIELD(PhysicalTotalBytes, "physicalTotalBytes"),
                 KELVANE_FIELD(PhysicalInUseBytes, "physicalInUseBytes"),
                 KELVANE_FIELD(PhysicalAvailableBytes, "physicalAvailableBytes"),
                 KELVANE_FIELD(VirtualTotalBytes, "virtualTotalBytes"),
                 KELVANE_FIELD(VirtualInUseBytes, "virtualInUseBytes"),
                 KELVANE_FIELD(VirtualAvailableBytes, "virtualAvailableBytes"),
                 KELVANE_FIELD(PercentCommittedInUseBytes, "percentCommittedInUseBytes"),
                 KELVANE_FIELD(CommittedBytes, "committedBytes"),
                 KELVANE_FIELD(FreeSystemPageTableEntriesBytes, "freeSystemPageTableEntriesBytes"),
                 KELVANE_FIELD(PoolNonPagedBytes, "poolNonPagedBytes"),
                 KELVANE_FIELD(PagesPerSecondBytes, "pagesPerSecondBytes"),
                 KELVANE_FIELD(SwapinPerSecondBytes, "swapinPerSecondBytes"),
                 KELVANE_FIELD(SwapoutPerSecondBytes, "swapoutPerSecondBytes"),
                 KELVANE_FIELD(PagesOutputPerSec, "pagesOutputPerSec"),
                 KELVANE_FIELD(MemoryBuffersInBytes, "memoryBuffersInBytes"),
                 KELVANE_FIELD(MemoryCachedInBytes, "memoryCachedInBytes"),
                 KELVANE_FIELD(MemorySharedInBytes, "memorySharedInBytes"))
};

}  // namespace kelvane::model
