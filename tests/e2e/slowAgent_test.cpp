// Standard streams as an agent may hand them over: non-blocking pipes whose other end is slow.
// "Try again" from either is a wait, never a failure: the answer is the one plain pipes get.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

constexpr int kInterfaces = 1000;

// A host with a thousand interfaces: its network answer is about half a MiB, many times what a
// pipe holds.
std::string manyInterfaces() {
  std::string text =
      "Inter-|   Receive                                                |  Transmit\n"
      " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
      "drop fifo colls carrier compressed\n";
  for (int i = 0; i < kInterfaces; ++i) {
    text += "kvnone" + std::to_string(i) + ": " + std::to_string(i) +
            " 6 0 0 0 0 0 0 7 8 0 0 0 0 0 0\n";
  }
  return text;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct SlowPeer {
  std::string name;
  bool nonBlockingInput;
  bool nonBlockingOutput;
};

void PrintTo(const SlowPeer& p, std::ostream* os) { *os << p.name; }

class SlowAgent : public ::testing::TestWithParam<SlowPeer> {};

TEST_P(SlowAgent, GetsTheAnswerPlainPipesGet) {
  TempDir dir;
  dir.write("cfg.json", "{}");
  std::filesystem::create_directories(dir.file("proc/net"));
  dir.write("proc/net/dev", manyInterfaces());
  RunOptions options{.args = {dir.file("cfg.json")}, .env = {{"HOST_PROC", dir.file("proc")}}};
  const std::string request = getRequest("/performance/network", "sa-1");

  RunResult plain = runPlugin(request, options);
  ASSERT_EQ(answerProblems(plain, "sa-1"), "") << plain.err;
  ASSERT_EQ(count(plain.out, "\"type\": \"performanceNetworkInterface\""), kInterfaces);

  options.nonBlockingInput = GetParam().nonBlockingInput;
  options.nonBlockingOutput = GetParam().nonBlockingOutput;
  RunResult r = runPlugin(request, options);
  EXPECT_EQ(answerProblems(r, "sa-1"), "") << r.err;
  EXPECT_EQ(maskTimes(r.out), maskTimes(plain.out)) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Streams, SlowAgent,
                         ::testing::Values(SlowPeer{"RequestWrittenLate", true, false},
                                           SlowPeer{"AnswerReadLate", false, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvane::e2e
