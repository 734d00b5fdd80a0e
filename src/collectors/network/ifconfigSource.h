#pragma once
// The fallback source of the network collector: interfaces from `ifconfig -a`, socket queues
// from `ss -autn`.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "json/time.h"
#include "model/performanceNetwork.h"
#include "procParser/parser.h"

namespace kelvane::collectors {

// Interface name → the parsed lines of its ifconfig block. Ordered by name, so that the
// fallback lists interfaces (and numbers them) the same way on every run.
using interfaceTable = std::map<std::string, std::vector<procParser::Line>>;

// Local address → {sum of the receive-queue column, sum of the send-queue column}.
using queueTable = std::unordered_map<std::string, std::array<int64_t, 2>>;

struct txRxBytes {
  int64_t Received{};
  int64_t Transmitted{};
};

// The network record before any interface is added: common fields at the given time and an
// empty (not absent) interface list.
model::PerformanceNetwork startNetworkRecord(const json::Time& time);

struct ifconfigSource {
  interfaceTable parseIfConfigData(const procParser::Data& ifconfig) const;
  queueTable parseSSData(const procParser::Data& ss) const;
  // From the last old-style "RX bytes:... TX bytes:..." line of the block; 0 and 0 without one.
  txRxBytes getTxRxBytes(const std::vector<procParser::Line>& block) const;
  model::PerformanceNetwork networkRecord(const json::Time& time, const interfaceTable& interfaces,
                                          const queueTable& queues) const;
};

}  // namespace kelvane::collectors
