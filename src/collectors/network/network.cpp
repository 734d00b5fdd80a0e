#include "collectors/network/network.h"

#include <net/if.h>

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"
#include "collectors/common/unmeasured.h"
#include "collectors/errorCodes.h"
#include "collectors/network/ifconfigSource.h"
#include "collectors/network/ioCounters.h"
#include "collectors/recordDefaults.h"
#include "exception/exception.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kCommandConfig{procParser::ModeKeyValue, false, 0, ""};

// Names come from a counter file that HOST_PROC may point anywhere; one that is not a plain
// directory entry must not steer the /sys path elsewhere.
bool safeEntryName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

int32_t interfaceIndex(const std::string& name) {
  // A name with a NUL would be cut short and resolve some other interface.
  if (name.find('\0') != std::string::npos) return 0;
  return static_cast<int32_t>(if_nametoindex(name.c_str()));
}

}  // namespace

Result<int64_t> readTxQueueLength(env::Env& env, const std::string& name) {
  if (!safeEntryName(name)) return Fail(errors::New("not a plain interface name: " + name));
  // A number, which sysfs shows within a page.
  auto file = env.GetFileReader("/sys/class/net/" + name + "/tx_queue_len", 4096);
  if (!file) return Fail(file.error());
  auto text = utils::ReadAll(**file);
  (void)(*file)->Close();  // everything is read: a close error changes nothing
  if (!text) return Fail(text.error());
  std::string_view value = *text;
  while (!value.empty() && (value.front() == '\n' || value.front() == '\r')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.remove_suffix(1);
  return ParseInt64(value);
}

model::PerformanceNetwork getNetworkCounters(env::Env& env) {
  model::PerformanceNetwork record = startNetworkRecord(json::Time::NowUTC());
  IOCountersResult counters = IOCounters(env, true);
  if (counters.Err) return record;
  size_t unread = 0;
  Error firstReason;
  for (const IOCountersStat& stat : counters.Stats) {
    model::PerformanceNetworkInterface iface;
    fillCommonFields(iface, stat.Name, "performanceNetworkInterface");
    iface.Index = interfaceIndex(stat.Name);
    // Cumulative since boot, as the kernel counts them.
    iface.ReceivedBytes = static_cast<int64_t>(stat.BytesRecv);
    iface.TransmittedBytes = static_cast<int64_t>(stat.BytesSent);
    auto queue = readTxQueueLength(env, stat.Name);
    iface.TXQueueLength = queue.value_or(0);
    if (!queue && unread++ == 0) firstReason = queue.error();
    record.Interface->push_back(std::move(iface));
  }
  // One line for them all: where /sys is missing, every interface fails alike.
  if (unread > 0) {
    unmeasuredFigures(logger::Get())
        .Note("txQueueLength of " + std::to_string(unread) + " interfaces",
              "/sys/class/net/<interface>/tx_queue_len", firstReason);
  }
  return record;
}

namespace {

Result<model::PerformanceNetwork> fromCommands(const Platform& platform) {
  ifconfigSource utility;
  auto ifconfig = RunParsedCommand(platform, kCommandConfig, "ifconfig", {"-a"});
  if (!ifconfig) {
    return Fail(exception::New(ErrIfconfigCommand, ifconfig.error()));
  }
  interfaceTable interfaces = utility.parseIfConfigData(*ifconfig);
  auto ss = RunParsedCommand(platform, kCommandConfig, "ss", {"-autn"});
  if (!ss) return Fail(exception::New(ErrSsCommand, ss.error()));
  queueTable queues = utility.parseSSData(*ss);
  return utility.networkRecord(json::Time::NowUTC(), interfaces, queues);
}

}  // namespace

Result<model::PerformanceNetwork> CollectNetwork(const Platform& platform) {
  model::PerformanceNetwork record = getNetworkCounters(*platform.env);
  if (record.Interface && !record.Interface->empty()) return record;
  logger::Get().Debug(utils::Transaction(),
                      "No interface counters read, falling back to ifconfig and ss");
  return fromCommands(platform);
}

}  // namespace kelvane::collectors
