#include "collectors/network/ioCounters.h"

#include <array>
#include <string_view>
#include <utility>

#include "collectors/common/parseInt.h"
#include "collectors/common/readParsed.h"

namespace kelvane::collectors {
namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string_view trim(std::string_view s) {
  size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

std::vector<std::string_view> fields(std::string_view s) {
  std::vector<std::string_view> out;
  size_t pos = s.find_first_not_of(kSpace);
  while (pos != std::string_view::npos) {
    size_t end = s.find_first_of(kSpace, pos);
    out.push_back(s.substr(pos, end == std::string_view::npos ? end : end - pos));
    pos = s.find_first_not_of(kSpace, end);
  }
  return out;
}

// The columns of a counter line, by field position after the name.
constexpr std::array<std::pair<size_t, uint64_t IOCountersStat::*>, 10> kColumns{{
    {0, &IOCountersStat::BytesRecv},
    {1, &IOCountersStat::PacketsRecv},
    {2, &IOCountersStat::Errin},
    {3, &IOCountersStat::Dropin},
    {4, &IOCountersStat::Fifoin},
    {8, &IOCountersStat::BytesSent},
    {9, &IOCountersStat::PacketsSent},
    {10, &IOCountersStat::Errout},
    {11, &IOCountersStat::Dropout},
    {12, &IOCountersStat::Fifoout},
}};

// Fills stat from the counter fields. A short line (an older or truncated layout) keeps 0 in
// the columns it lacks; a column that is there but not a number fails the whole reading.
Error readColumns(const std::vector<std::string_view>& values, IOCountersStat& stat) {
  for (const auto& [index, member] : kColumns) {
    if (index >= values.size()) continue;
    auto value = ParseUint64(values[index]);
    if (!value) return value.error();
    stat.*member = *value;
  }
  return nullptr;
}

IOCountersStat sumAll(const std::vector<IOCountersStat>& stats) {
  IOCountersStat all{.Name = "all"};
  for (const auto& s : stats) {
    all.BytesRecv += s.BytesRecv;
    all.PacketsRecv += s.PacketsRecv;
    all.Errin += s.Errin;
    all.Dropin += s.Dropin;
    all.BytesSent += s.BytesSent;
    all.PacketsSent += s.PacketsSent;
    all.Errout += s.Errout;
    all.Dropout += s.Dropout;
  }
  return all;
}

}  // namespace

std::string netDevPath(env::Env& env) {
  std::string dir = env.ProcRoot();
  if (dir.back() != '/') dir += '/';
  return dir + "net/dev";
}

IOCountersResult IOCounters(env::Env& env, bool pernic) {
  return IOCountersByFile(env, pernic, netDevPath(env));
}

IOCountersResult IOCountersByFile(env::Env& env, bool pernic, const std::string& path) {
  auto file = env.GetFileReader(path, kMaxProcTextBytes);
  if (!file) return {{}, file.error()};
  auto text = utils::ReadAll(**file);
  (void)(*file)->Close();  // everything is read: a close error changes nothing
  if (!text) return {{}, text.error()};

  IOCountersResult res;
  std::string_view rest = *text;
  // Only complete lines count: a last line without its line end may still be being written.
  for (int lineNo = 1;; ++lineNo) {
    size_t nl = rest.find('\n');
    if (nl == std::string_view::npos) break;
    std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    if (lineNo <= 2) continue;  // the two heading lines

    // Interface names may hold a colon (alias labels), the counters never do.
    size_t colon = line.rfind(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = trim(line.substr(0, colon));
    if (name.empty()) continue;
    IOCountersStat stat{.Name = std::string(name)};
    if (Error err = readColumns(fields(line.substr(colon + 1)), stat)) {
      res.Err = std::move(err);
      return res;
    }
    res.Stats.push_back(std::move(stat));
  }
  if (!pernic) res.Stats = {sumAll(res.Stats)};
  return res;
}

}  // namespace kelvane::collectors
