#pragma once
// Interface counters as the kernel keeps them in <HOST_PROC or /proc>/net/dev.
#include <cstdint>
#include <string>
#include <vector>

#include "env/env.h"
#include "exception/error.h"

namespace kelvane::collectors {

struct IOCountersStat {
  std::string Name;
  uint64_t BytesSent{};
  uint64_t BytesRecv{};
  uint64_t PacketsSent{};
  uint64_t PacketsRecv{};
  uint64_t Errin{};
  uint64_t Errout{};
  uint64_t Dropin{};
  uint64_t Dropout{};
  uint64_t Fifoin{};
  uint64_t Fifoout{};

  friend bool operator==(const IOCountersStat&, const IOCountersStat&) = default;
};

// The entries read, in file order, and why the reading stopped early (null when it did not).
// On an error the entries are those read before the faulty line.
struct [[nodiscard]] IOCountersResult {
  std::vector<IOCountersStat> Stats;
  Error Err;
};

// The counter file of the host: its process-information directory joined with net/dev.
std::string netDevPath(env::Env& env);

// Per interface when pernic is set, else a single entry "all" with the sums of the byte,
// packet, error and drop counters.
IOCountersResult IOCounters(env::Env& env, bool pernic);
IOCountersResult IOCountersByFile(env::Env& env, bool pernic, const std::string& path);

}  // namespace kelvane::collectors
