/*
 * Describes the network answer as one record head with a list of interfaces beneath it. The
 * counters live only in the list's items, so the outer record carries no totals of its own.
 */
#pragma once
#include <cstdint>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

// Byte counts and per-second rates are separate members; nothing here derives one from the other,
// so whoever fills the item must set both.
struct PerformanceNetworkInterface : ItemHead {
  int64_t ReceivedBytes{};
  int64_t TransmittedBytes{};
  int64_t TXQueueLength{};
  int64_t RXQueueLength{};
  int64_t ReceivedBytesPerSec{};
  int64_t TransmittedBytesPerSec{};
  int64_t TotalBytesPerSec{};
  KELVANE_FIELDS(PerformanceNetworkInterface, KELVANE_FIELDS_OF(ItemHead),
                 KELVANE_FIELD(ReceivedBytes, "receivedBytes"),
                 KELVANE_FIELD(TransmittedBytes, "transmittedBytes"),
                 KELVANE_FIELD(TXQueueLength, "txQueueLength"),
                 KELVANE_FIELD(RXQueueLength, "rxQueueLength"),
                 KELVANE_FIELD(ReceivedBytesPerSec, "receivedBytesPerSec"),
                 KELVANE_FIELD(TransmittedBytesPerSec, "transmittedBytesPerSec"),
                 KELVANE_FIELD(TotalBytesPerSec, "totalBytesPerSec"))
};

struct PerformanceNetwork : RecordHead {
  json::List<PerformanceNetworkInterface> Interface;
  KELVANE_FIELDS(PerformanceNetwork, KELVANE_FIELDS_OF(RecordHead),
                 KELVANE_FIELD(Interface, "interface"))
};

}  // namespace kelvane::model
