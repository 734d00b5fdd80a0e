/*
 * Carries the network answer: one head for the whole and a list with one record per interface. The
 * answer uses RecordHead although it gathers a list, so it has an index key, which the storage and
 * process answers lack. Traffic figures are running totals, from which a reader works out rates.
 */
#pragma once
#include <cstdint>

#include "json/fields.h"
#include "model/recordHead.h"

namespace kelvane::model {

// The inherited Index can be 0 for an unknown interface number, so Name is the better key for
// matching interfaces across answers.
struct PerformanceNetworkInterface : ItemHead {
  // 5000000 in one answer and 8000000 ten seconds later make 300000 bytes per second. A smaller
  // second value means the counter started again, as after a reboot.
  int64_t ReceivedBytes{};
  int64_t TransmittedBytes{};
  int64_t TXQueueLength{};
  int64_t RXQueueLength{};
  int64_t ReceivedBytesPerSec{};
  int64_t TransmittedBytesPerSec{};
  int64_t TotalBytesPerSec{};
  KELVANE_FIELDS(
      PerformanceNetworkInterface, KELVANE_FIELDS_OF(ItemHead),
      KELVANE_FIELD(ReceivedBytes, "receivedBytes",
                    "Bytes received since boot: the first receive column of /proc/net/dev (the RX "
                    "bytes of old-style `ifconfig -a` output where that file cannot be read)."),
      KELVANE_FIELD(TransmittedBytes, "transmittedBytes",
                    "Bytes sent since boot: the first transmit column of /proc/net/dev (the TX "
                    "bytes of old-style `ifconfig -a` output where that file cannot be read)."),
      KELVANE_FIELD(TXQueueLength, "txQueueLength",
                    "Packets: /sys/class/net/<name>/tx_queue_len, the length the transmit queue "
                    "may reach (where /proc/net/dev cannot be read: the Recv-Q column of `ss "
                    "-autn` summed over the interface's address)."),
      KELVANE_FIELD(RXQueueLength, "rxQueueLength",
                    "0 (where /proc/net/dev cannot be read: the Send-Q column of `ss -autn` summed "
                    "over the interface's address)."),
      KELVANE_FIELD(ReceivedBytesPerSec, "receivedBytesPerSec",
                    "Always 0: no rate is measured; receivedBytes is the total since boot."),
      KELVANE_FIELD(TransmittedBytesPerSec, "transmittedBytesPerSec",
                    "Always 0: no rate is measured; transmittedBytes is the total since boot."),
      KELVANE_FIELD(TotalBytesPerSec, "totalBytesPerSec", "Always 0: no rate is measured."))
};

struct PerformanceNetwork : RecordHead {
  // Loopback is among the entries, so a sum over the list includes traffic that never left the
  // machine.
  json::List<PerformanceNetworkInterface> Interface;
  KELVANE_FIELDS(
      PerformanceNetwork, KELVANE_FIELDS_OF(RecordHead),
      KELVANE_FIELD(Interface, "interface",
                    "Every interface of /proc/net/dev ($HOST_PROC/net/dev when HOST_PROC is set), "
                    "loopback included, in file order; an empty list when there is none."))
};

}  // namespace kelvane::model
