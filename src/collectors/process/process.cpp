#include "collectors/process/process.h"

#include <cerrno>
#include <string>

#include "collectors/common/streamCloser.h"
#include "collectors/common/unmeasured.h"
#include "collectors/errorCodes.h"
#include "collectors/process/privateMemory.h"
#include "collectors/process/processesRecord.h"
#include "exception/exception.h"
#include "exception/osError.h"
#include "procParser/procReader.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::collectors {
namespace {

const procParser::Config kHandleCounts{procParser::ModeTabular, false, 1, ""};

class processCollector {
 public:
  explicit processCollector(const Platform& platform) : platform_(platform), log_(logger::Get()) {}

  Result<model::PerformanceProcesses> Collect() {
    auto env = platform_.env;
    // Read as ps writes it, a line at a time: a command line may be of any length, and all of
    // them together of any size.
    psProcessLines ps(log_);
    procParser::lineAssembler lines([&](std::string_view line) { ps.Add(line); });
    Error failed = env->StreamCommandOutput(
        "ps", {"-eo", "pid,pcpu,nlwp,rss,vsize,command", "--sort", "-pcpu"},
        [&](std::string_view piece) { lines.Feed(piece); });
    lines.Finish();
    if (failed) return Fail(exception::New(ErrPsCommand, failed));
    std::vector<std::string> ids;
    ids.reserve(ps.lines.size());
    for (const auto& line : ps.lines) ids.push_back(line.Values[0]);

    auto counts = env->GetDirectoryFileCount("/proc/%s/fd", {ids});
    if (!counts) return Fail(exception::New(ErrDirectoryFileCount, counts.error()));
    Result<procParser::Data> handles = [&] {
      streamCloser closer(**counts);
      return procParser::Parse(kHandleCounts, **counts);
    }();
    if (!handles) {
      return Fail(exception::New(ErrHandleCounts, handles.error()));
    }
    auto privateBytes = getPrivateBytes(*env, ids);
    return processesRecord(json::Time::NowUTC(), ps.lines, *handles, privateBytes);
  }

 private:
  // Private memory per process. A process that cannot be read (ended since ps ran, or another
  // user's) gets no entry, only a Debug line.
  privateBytesTable getPrivateBytes(env::Env& env, const std::vector<std::string>& ids) {
    privateBytesTable table;
    table.reserve(ids.size());
    refusedReads refused;
    for (const auto& id : ids) {
      auto file = openPrivateMemory(env, id);
      if (!file) {
        log_.Debug(utils::Transaction(), "Error in GetFileReader %v", file.error());
        refused.Count(file.error());
        continue;
      }
      streamCloser closer(**file);
      table.emplace(id, privateMemory::sumPrivateBytes(**file));
    }
    refused.Note(log_);
    return table;
  }

  // Another user's processes, for a caller that is not root: their memory maps and their
  // descriptor directories are behind the same access check, so the handle counts read 0 with
  // the private bytes.
  class refusedReads {
   public:
    void Count(const Error& err) {
      static const std::string kRefused = ": " + errors::OSErrorTextLower(EACCES);
      if (!err->Error().ends_with(kRefused)) return;
      if (count_++ == 0) first_ = err;
    }
    void Note(logger::Log& log) const {
      if (count_ == 0) return;
      unmeasuredFigures(log).Note(
          "handleCount and privateBytes of " + std::to_string(count_) + " processes", "/proc/<pid>",
          first_);
    }

   private:
    size_t count_ = 0;
    Error first_;
  };

  // smaps_rollup holds the same private totals as smaps summed over every mapping, and costs the
  // kernel a fraction of it; kernels without it still have smaps. smaps shows about 1 KiB per
  // mapping, and a process has at most vm.max_map_count mappings (65530 unless a host raises
  // it): the bound leaves room for four times that. Summed as it is read, it costs no memory.
  static Result<std::unique_ptr<utils::ReadCloser>> openPrivateMemory(env::Env& env,
                                                                      const std::string& id) {
    constexpr size_t kMaxBytes = size_t{256} << 20;
    auto rollup = env.GetFileReader("/proc/" + id + "/smaps_rollup", kMaxBytes);
    if (rollup) return rollup;
    return env.GetFileReader("/proc/" + id + "/smaps", kMaxBytes);
  }

  const Platform& platform_;
  logger::Log& log_;
};

}  // namespace

Result<model::PerformanceProcesses> CollectProcesses(const Platform& platform) {
  return processCollector(platform).Collect();
}

}  // namespace kelvane::collectors
