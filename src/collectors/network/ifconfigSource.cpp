#include "collectors/network/ifconfigSource.h"

#include "collectors/common/parseInt.h"
#include "collectors/recordDefaults.h"

namespace kelvane::collectors {
namespace {

int64_t intOrZero(const std::string& text) {
  auto value = ParseInt64(text);
  return value ? *value : 0;
}

// Field 2 of the first old-style "inet addr:<address>" line; empty when there is none.
std::string inetAddress(const std::vector<procParser::Line>& block) {
  for (const auto& line : block) {
    const auto& v = line.Values;
    if (v.size() > 2 && v[0] == "inet" && v[1] == "addr") return v[2];
  }
  return {};
}

// Sums wrap instead of overflowing: absurd queue figures must not make the sum undefined.
int64_t wrappingAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

model::PerformanceNetwork startNetworkRecord(const json::Time& time) {
  model::PerformanceNetwork record;
  fillCommonFields(record, "network", "performanceNetwork", time);
  record.Interface.emplace();
  return record;
}

interfaceTable ifconfigSource::parseIfConfigData(const procParser::Data& ifconfig) const {
  interfaceTable table;
  std::string current;
  for (const auto& line : ifconfig.Lines) {
    // A blank line closes the block; blank lines outside any block (leading, doubled) name
    // nothing and are passed over.
    if (line.Values.empty()) {
      current.clear();
      continue;
    }
    if (current.empty()) current = line.Values.front();
    table[current].push_back(line);
  }
  return table;
}

queueTable ifconfigSource::parseSSData(const procParser::Data& ss) const {
  queueTable table;
  for (const auto& line : ss.Lines) {
    const auto& v = line.Values;
    // Without a local address column there is nothing to file the queues under.
    if (v.size() < 5) continue;
    auto& sums = table[v[4]];
    sums[0] = wrappingAdd(sums[0], intOrZero(v[2]));
    sums[1] = wrappingAdd(sums[1], intOrZero(v[3]));
  }
  return table;
}

txRxBytes ifconfigSource::getTxRxBytes(const std::vector<procParser::Line>& block) const {
  for (auto it = block.rbegin(); it != block.rend(); ++it) {
    const auto& v = it->Values;
    if (v.size() > 2 && v[0] == "RX" && v[1] == "bytes") {
      // A line cut short before the transmitted figure still gives the received one.
      return {intOrZero(v[2]), v.size() > 7 ? intOrZero(v[7]) : 0};
    }
  }
  return {};
}

model::PerformanceNetwork ifconfigSource::networkRecord(const json::Time& time,
                                                        const interfaceTable& interfaces,
                                                        const queueTable& queues) const {
  model::PerformanceNetwork record = startNetworkRecord(time);
  int32_t n = 0;
  for (const auto& [name, block] : interfaces) {
    txRxBytes bytes = getTxRxBytes(block);
    model::PerformanceNetworkInterface iface;
    fillCommonFields(iface, name, "performanceNetworkInterface", time);
    iface.Index = n++;
    iface.ReceivedBytes = bytes.Received;
    iface.TransmittedBytes = bytes.Transmitted;
    // Crossed on purpose: the back end reads the receive-queue sum as txQueueLength and the
    // send-queue sum as rxQueueLength.
    if (auto q = queues.find(inetAddress(block)); q != queues.end()) {
      iface.TXQueueLength = q->second[0];
      iface.RXQueueLength = q->second[1];
    }
    record.Interface->push_back(std::move(iface));
  }
  return record;
}

}  // namespace kelvane::collectors
