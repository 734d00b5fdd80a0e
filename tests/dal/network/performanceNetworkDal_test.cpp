/*
 * Covers the network collector's two sources. getNetworkCounters reads net/dev under HOST_PROC and
 * adds each interface's queue length from a sys directory. If that yields no interfaces,
 * GetNetwork runs ifconfig and then ss, and a failure of either fails the whole answer. Temporary
 * directories, fixtures and a scoped command runner stand in for the host, and each must be in
 * place before the call it serves.
 */
#include "dal/performanceNetworkDal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <tuple>

#include "dal/network/networkTestSupport.h"
#include "env/command.h"
#include "env/tempDir.h"
#include "exception/exception.h"

namespace kelvane::dal {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Uses the real environment and parser, so canned output passes through the same capture and
// parsing code as a live command. Only the process launch is replaced, by the ScopedCommandRunner.
class realDependencies final : public PerformanceNetworkDalDependencies {
 public:
  std::shared_ptr<env::Env> GetEnv() override { return env::FactoryEnvImpl().GetEnv(); }
  std::shared_ptr<procParser::Parser> GetParser() override {
    return procParser::ParserFactoryImpl().GetParser();
  }
};

// name, index, received, transmitted, tx queue, rx queue
using ifaceRow = std::tuple<std::string, int32_t, int64_t, int64_t, int64_t, int64_t>;
// Flattens the interfaces into tuples so that one matcher checks values and order together. A
// record without a list makes value() throw, which fails the test; an empty list gives no rows.
std::vector<ifaceRow> rows(const model::PerformanceNetwork& r) {
  std::vector<ifaceRow> out;
  for (const auto& i : r.Interface.value()) {
    out.emplace_back(i.Name, i.Index, i.ReceivedBytes, i.TransmittedBytes, i.TXQueueLength,
                     i.RXQueueLength);
  }
  return out;
}

// if_nametoindex returns 0 for an unknown name, which is also the index the collector reports
// then.
int32_t osIndex(const char* name) { return static_cast<int32_t>(if_nametoindex(name)); }

TEST(ReadTxQueueLength, ReadsTheSysFileLeniently) {
  env::tempDir sys;
  sys.file("net/eth0/tx_queue_len", "1000\n");
  // Line breaks around the number are tolerated, but the leading space in the "blank" case below
  // is not, so " 5" reads as 0.
  sys.file("net/crlf/tx_queue_len", "\r\n42\r\n");
  sys.file("net/word/tx_queue_len", "many\n");
  sys.file("net/blank/tx_queue_len", " 5\n");
  sys.file("net/empty/tx_queue_len", "");
  const std::string root = sys.path() + "/net";
  struct Case {
    std::string name;
    int64_t want;
  };
  const Case cases[] = {{"eth0", 1000}, {"crlf", 42}, {"word", 0},
                        {"blank", 0},   {"empty", 0}, {"missing", 0}};
  for (const Case& c : cases) EXPECT_EQ(readTxQueueLength(c.name, root), c.want) << c.name;
}

TEST(ReadTxQueueLength, NamesThatLeaveTheDirectoryGiveZero) {
  // Each of these would reach a readable file if it were joined into the path.
  env::tempDir sys;
  const std::string root = sys.path() + "/class/net";
  sys.file("class/net/x/tx_queue_len", "1\n");
  sys.file("class/tx_queue_len", "77\n");
  sys.file("class/net/tx_queue_len", "88\n");
  sys.file("class/evil/tx_queue_len", "99\n");
  // Shows that the root is readable, so the zeros below come from the names and not from a wrong
  // directory.
  ASSERT_EQ(readTxQueueLength("x", root), 1);
  // Joined as they are, ".." would reach 77, "." and the empty name 88, and both evil paths 99.
  // The last name has an explicit length of 13 to keep its trailing NUL; cut there, the path would
  // end at net/tx_queue_len and give 88.
  const std::string names[] = {"..",           ".", "../evil",
                               "x/../../evil", "",  std::string("tx_queue_len\0", 13)};
  for (const std::string& name : names) {
    EXPECT_EQ(readTxQueueLength(name, root), 0) << name;
  }
}

TEST(GetNetworkCounters, InterfacesInFileOrder) {
  env::tempDir sys;
  sys.file("net/eth0/tx_queue_len", "1000\n");
  scopedHostProc env(fixture("hostproc-normal"));
  model::PerformanceNetwork r = getNetworkCounters(sys.path() + "/net");
  EXPECT_EQ(r.Name, "network");
  EXPECT_EQ(r.Type, "performanceNetwork");
  EXPECT_EQ(r.CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(r.CreateTimeUTC.IsZero());
  EXPECT_EQ(r.CreateTimeUTC.offsetSeconds, 0);
  // The index is whatever this machine resolves the name to; kvnone0 resolves to nothing.
  ASSERT_EQ(osIndex("kvnone0"), 0);
  // Only eth0 has a queue file, so the others report 0. Its received count does not fit in 32
  // bits, which guards the 64-bit fields.
  EXPECT_THAT(rows(r),
              ElementsAre(ifaceRow{"lo", osIndex("lo"), 123456, 654321, 0, 0},
                          ifaceRow{"eth0", osIndex("eth0"), 9876543210, 1234567890, 1000, 0},
                          ifaceRow{"kvnone0", 0, 5, 7, 0, 0}));
  for (const auto& i : *r.Interface) {
    EXPECT_EQ(i.Type, "performanceNetworkInterface");
    EXPECT_EQ(i.CreatedBy, "/agent/plugin/performance");
    EXPECT_FALSE(i.CreateTimeUTC.IsZero());
    EXPECT_EQ(i.ReceivedBytesPerSec + i.TransmittedBytesPerSec + i.TotalBytesPerSec, 0);
  }
}

TEST(GetNetworkCounters, UnusableCounterFileGivesNoInterfaces) {
  env::tempDir none;
  // The second directory is empty, so it has no net/dev at all. Both cases must give a present but
  // empty list, not an absent one.
  for (const std::string& dir : {fixture("hostproc-malformed-counter"), none.path()}) {
    scopedHostProc env(dir);
    model::PerformanceNetwork r = getNetworkCounters();
    EXPECT_EQ(r.Name, "network") << dir;
    ASSERT_TRUE(r.Interface.has_value()) << dir;
    EXPECT_THAT(*r.Interface, IsEmpty()) << dir;
  }
}

TEST(GetNetworkCounters, CounterFileCannotSteerTheSysPath) {
  env::tempDir host;
  // A name cut short at a NUL would otherwise read as "lo" and take the loopback's index.
  const std::string nulName("lo\0x", 4);
  // Two header lines precede the data. The first number after the colon is bytes received and the
  // ninth is bytes transmitted, so the ".." row reads as 1 and 2.
  host.file("proc/net/dev", "h1\nh2\n   ..: 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n" + nulName +
                                ": 3 0 0 0 0 0 0 0 4 0 0 0 0 0 0 0\n");
  host.file("class/tx_queue_len", "77\n");
  host.file("class/net/lo/tx_queue_len", "5\n");
  scopedHostProc env(host.path() + "/proc");
  model::PerformanceNetwork r = getNetworkCounters(host.path() + "/class/net");
  // The odd names are reported as they stand, but with index 0 and queue length 0: ".." does not
  // pick up the 77, nor the NUL name the 5 stored for lo.
  EXPECT_THAT(rows(r),
              ElementsAre(ifaceRow{"..", 0, 1, 2, 0, 0}, ifaceRow{nulName, 0, 3, 4, 0, 0}));
}

// Canned command output; records what was run.
struct cannedCommands {
  // Keyed by program name alone, so the arguments do not affect the answer; they are checked
  // through `ran`.
  std::map<std::string, env::CommandOutput> outputs;
  std::vector<std::string> ran;
  env::CommandOutput operator()(const std::string& name, const std::vector<std::string>& args) {
    std::string line = name;
    for (const auto& a : args) line += " " + a;
    ran.push_back(line);
    auto it = outputs.find(name);
    if (it != outputs.end()) return it->second;
    // A program without an entry behaves like one that is not installed.
    return {"", "", errors::New("exec: \"" + name + "\": executable file not found in $PATH")};
  }
};

model::PerformanceNetwork noInterfaces() {
  model::PerformanceNetwork r;
  r.Interface.emplace();
  return r;
}

TEST(GetNetwork, CounterFileAnswerNeedsNoCommands) {
  realDependencies deps;
  cannedCommands cmds;
  // std::ref matters: a plain copy of cmds would record the calls in the copy and leave cmds.ran
  // empty, so the check below would pass whatever was run.
  env::ScopedCommandRunner runner(std::ref(cmds));
  model::PerformanceNetwork one = noInterfaces();
  one.Interface->emplace_back().Name = "eth0";
  auto r = performanceNetworkDalLinux(deps, [&] { return one; }).GetNetwork({});
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_THAT(rows(*r), ElementsAre(ifaceRow{"eth0", 0, 0, 0, 0, 0}));
  EXPECT_THAT(cmds.ran, IsEmpty());
}

TEST(GetNetwork, FallsBackToIfconfigAndSs) {
  realDependencies deps;
  cannedCommands cmds;
  cmds.outputs["ifconfig"] = {fixtureText("ifconfig-a-old-style.txt"), "", nullptr};
  cmds.outputs["ss"] = {fixtureText("ss-autn-two-sockets-one-address.txt"), "", nullptr};
  env::ScopedCommandRunner runner(std::ref(cmds));
  // Both a record without a list and one with an empty list mean "no interfaces".
  for (auto source :
       {std::function<model::PerformanceNetwork()>(noInterfaces),
        std::function<model::PerformanceNetwork()>([] { return model::PerformanceNetwork{}; })}) {
    // Both sources share one recorder, so the first round's calls must be dropped before the
    // second.
    cmds.ran.clear();
    auto r = performanceNetworkDalLinux(deps, source).GetNetwork({});
    ASSERT_TRUE(r) << r.error()->Error();
    EXPECT_THAT(cmds.ran, ElementsAre("ifconfig -a", "ss -autn"));
    EXPECT_EQ(r->Type, "performanceNetwork");
    EXPECT_FALSE(r->CreateTimeUTC.IsZero());
    // Here the index is the position in the ifconfig output, counted from 0, and not the system's
    // own index as in the counter file path.
    EXPECT_THAT(rows(*r), ElementsAre(ifaceRow{"eth0", 0, 112069856, 2706245, 7, 5},
                                      ifaceRow{"lo", 1, 11840, 11841, 2, 100},
                                      ifaceRow{"wlan0", 2, 0, 0, 0, 0}));
  }
}

TEST(GetNetwork, MalformedCounterFileTriggersTheFallback) {
  realDependencies deps;
  cannedCommands cmds;
  cmds.outputs["ifconfig"] = {fixtureText("ifconfig-a-new-style.txt"), "", nullptr};
  cmds.outputs["ss"] = {"", "", nullptr};  // no sockets: empty output and status 0
  env::ScopedCommandRunner runner(std::ref(cmds));
  scopedHostProc env(fixture("hostproc-malformed-counter"));
  // Goes through the factory, so the default counter source is used and has to see the HOST_PROC
  // set above.
  auto r = PerformanceNetworkDalFactoryImpl().GetPerformanceNetworkDal(deps)->GetNetwork({});
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_THAT(rows(*r),
              ElementsAre(ifaceRow{"eth0", 0, 0, 0, 0, 0}, ifaceRow{"lo", 1, 0, 0, 0, 0}));
}

// The outer error names the command line that failed and the inner one says why: the stderr text
// if there was some, otherwise the run error. The recorded calls show that ss is not tried once
// ifconfig has failed.
TEST(GetNetwork, FailingCommandsFailTheAnswer) {
  struct Case {
    std::string what;
    std::map<std::string, env::CommandOutput> outputs;
    std::string code;
    std::string inner;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"ifconfig missing",
       {},
       "Error in executing command(ifconfig -a) ",
       "exec: \"ifconfig\": executable file not found in $PATH",
       {"ifconfig -a"}},
      {"ifconfig complains",
       {{"ifconfig", {"", "ifconfig: permission denied\n", errors::New("exit status 1")}}},
       "Error in executing command(ifconfig -a) ",
       "ifconfig: permission denied\n",
       {"ifconfig -a"}},
      {"ss missing",
       {{"ifconfig", {fixtureText("ifconfig-a-old-style.txt"), "", nullptr}}},
       "Error in executing command(ss -autn) ",
       "exec: \"ss\": executable file not found in $PATH",
       {"ifconfig -a", "ss -autn"}},
      {"ss fails silently",
       {{"ifconfig", {fixtureText("ifconfig-a-old-style.txt"), "", nullptr}},
        {"ss", {"", "", errors::New("exit status 255")}}},
       "Error in executing command(ss -autn) ",
       "exit status 255",
       {"ifconfig -a", "ss -autn"}},
  };
  realDependencies deps;
  for (const Case& c : cases) {
    cannedCommands cmds{c.outputs, {}};
    env::ScopedCommandRunner runner(std::ref(cmds));
    auto r = performanceNetworkDalLinux(deps, noInterfaces).GetNetwork({});
    ASSERT_FALSE(r) << c.what;
    // The pointer refers to the error held by r, so r has to stay alive while it is used. It is
    // null if the error is of another kind.
    const exception::Exception* ex = exception::As(r.error());
    ASSERT_NE(ex, nullptr) << c.what;
    EXPECT_EQ(ex->GetErrorCode(), c.code) << c.what;
    ASSERT_TRUE(ex->GetInnerError()) << c.what;
    EXPECT_EQ(ex->GetInnerError()->Error(), c.inner) << c.what;
    EXPECT_EQ(cmds.ran, c.ran) << c.what;
  }
}

}  // namespace
}  // namespace kelvane::dal
