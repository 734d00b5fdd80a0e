// smaps_rollup against smaps on this machine's own processes: the collector takes the first
// because it costs the kernel a fraction of the second, and only for the same sums.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "collectors/process/privateMemory.h"
#include "env/env.h"

namespace kelvane::collectors {
namespace {

std::optional<int64_t> privateSum(env::Env& env, const std::string& path) {
  auto file = env.GetFileReader(path, SIZE_MAX);
  if (!file) return std::nullopt;
  auto text = utils::ReadAll(**file);
  (void)(*file)->Close();
  // A kernel thread's files open but read nothing: nothing to compare.
  if (!text || text->empty()) return std::nullopt;
  utils::StringReader in(*text);
  return privateMemory::sumPrivateBytes(in);
}

// A process on a processor now is likely to change its memory between the reads of a pair:
// one that sleeps does not.
bool isRunning(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'R';
}

TEST(PrivateBytesOnThisMachine, RollupGivesTheSumOverEveryMapping) {
  auto env = env::SystemEnv();
  if (!privateSum(*env, "/proc/self/smaps_rollup")) GTEST_SKIP() << "no smaps_rollup here";
  // A few processes are enough to catch a wrong sum, and every process of a busy machine (a
  // sanitized suite beside this one) takes the kernel seconds: this one and the first others.
  constexpr int kEnough = 12;
  int compared = 0;
  std::vector<std::string> pids{std::to_string(getpid())};
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string pid = entry.path().filename();
    if (std::isdigit(static_cast<unsigned char>(pid[0])) && pid != pids.front() && !isRunning(pid))
      pids.push_back(pid);
  }
  for (const std::string& pid : pids) {
    if (compared == kEnough) break;
    std::string dir = "/proc/" + pid;
    // A process's memory may change while it is read: a pair counts only when the sum over
    // mappings was the same before and after the rollup was read. A busy process gets a few
    // tries; a lasting difference is a real one.
    for (int attempt = 0; attempt < 5; ++attempt) {
      auto before = privateSum(*env, dir + "/smaps");
      auto rollup = privateSum(*env, dir + "/smaps_rollup");
      auto after = privateSum(*env, dir + "/smaps");
      if (!before || !rollup || !after) break;  // ended, a kernel thread, or not ours to read
      if (*before != *after) continue;
      if (*rollup == *before || attempt == 4) {
        EXPECT_EQ(*rollup, *before) << "process " << pid;
        ++compared;
        break;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace kelvane::collectors
