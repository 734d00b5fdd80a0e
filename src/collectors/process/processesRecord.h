#pragma once
// From the output of ps and the per-process counts to the process record.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/time.h"
#include "model/performanceProcess.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors {

// Process id text -> private bytes.
using privateBytesTable = std::unordered_map<std::string, int64_t>;

// The lines of ps's output that describe a process, gathered in ps's order as they arrive: every
// line after the heading that has at least the six columns asked for, split as the tabular
// parser splits it, with those six columns only. The command's arguments after its program are
// of no use, and a process can have megabytes of them. Shorter lines are skipped with a Debug
// line.
class psProcessLines {
 public:
  explicit psProcessLines(logger::Log& log) : log_(log) {}
  // The next line of the output, without its line end.
  void Add(std::string_view text);
  std::vector<procParser::Line> lines;

 private:
  logger::Log& log_;
  size_t seen_ = 0;
};

// The program name in ps's command column: a kernel thread "[name]" gives name, a path its last
// piece, without colons at either end ("sshd:" gives sshd).
std::string getProcessNameFromCmdPath(std::string_view text);

// handleCounts is keyed by process id with the count in field 2.
model::PerformanceProcesses processesRecord(json::Time time,
                                            const std::vector<procParser::Line>& ps,
                                            const procParser::Data& handleCounts,
                                            const privateBytesTable& privateBytes);

}  // namespace kelvane::collectors
