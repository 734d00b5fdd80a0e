#include "collectors/process/processesRecord.h"

#include <cstdint>
#include <limits>

#include "collectors/common/parseInt.h"
#include "collectors/recordDefaults.h"
#include "procParser/modeHandler.h"
#include "procParser/splitLines.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

// The columns of "ps -eo pid,pcpu,nlwp,rss,vsize,command".
enum psColumn : size_t { pidColumn = 0, cpuColumn = 1, threadsColumn = 2, commandColumn = 5 };
constexpr size_t kPsColumns = 6;

std::string_view trimBoth(std::string_view text, char c) {
  while (!text.empty() && text.front() == c) text.remove_prefix(1);
  while (!text.empty() && text.back() == c) text.remove_suffix(1);
  return text;
}

int32_t processID(const std::string& text) {
  auto v = ParseInt64(text).value_or(0);
  return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()
             ? 0
             : static_cast<int32_t>(v);
}

int64_t handleCount(const procParser::Data& handleCounts, const std::string& pid) {
  const auto* line = handleCounts.Find(pid);
  if (!line || line->Values.size() <= 2) return 0;
  return ParseInt64(line->Values[2]).value_or(0);
}

}  // namespace

void psProcessLines::Add(std::string_view text) {
  const size_t i = seen_++;
  if (i == 0) return;  // the heading
  // Made on first use: routes that never list processes pay nothing for it.
  static const procParser::Config kPsOutput{procParser::ModeTabular, false, 0, ""};
  procParser::Line line = procParser::SplitLine(text, kPsOutput);
  if (line.Values.size() < kPsColumns) {
    log_.Debug(utils::Transaction(), "Skipping ps line %d with %d fields: %v", i,
               line.Values.size(), line.Values);
    return;
  }
  line.Values.resize(kPsColumns);
  line.Values.shrink_to_fit();
  lines.push_back(std::move(line));
}

std::string getProcessNameFromCmdPath(std::string_view text) {
  text = procParser::TrimSpace(text);
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') {
    return std::string(trimBoth(trimBoth(text, '['), ']'));
  }
  text = text.substr(0, text.find(' '));
  text = text.substr(text.rfind('/') + 1);
  return std::string(trimBoth(text, ':'));
}

model::PerformanceProcesses processesRecord(json::Time time,
                                            const std::vector<procParser::Line>& ps,
                                            const procParser::Data& handleCounts,
                                            const privateBytesTable& privateBytes) {
  model::PerformanceProcesses out;
  fillCommonFields(out, "processes", "performanceProcesses", time);
  out.Processes.emplace();
  out.Processes->reserve(ps.size());
  for (const procParser::Line& line : ps) {
    const auto& f = line.Values;
    const std::string& pid = f[pidColumn];
    model::PerformanceProcess p;
    fillCommonFields(p, getProcessNameFromCmdPath(f[commandColumn]), "performanceProcess", time);
    p.Index = static_cast<int32_t>(out.Processes->size());
    p.ProcessID = processID(pid);
    p.PercentCPUUsage = ParseFloat64(f[cpuColumn]).value_or(0);
    p.HandleCount = handleCount(handleCounts, pid);
    p.ThreadCount = ParseInt64(f[threadsColumn]).value_or(0);
    auto bytes = privateBytes.find(pid);
    p.PrivateBytes = bytes == privateBytes.end() ? 0 : bytes->second;
    out.Processes->push_back(std::move(p));
  }
  return out;
}

}  // namespace kelvane::collectors
