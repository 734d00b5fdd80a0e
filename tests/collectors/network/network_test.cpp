/*
 * Checks the network answer on both of its routes. The first reads the kernel's counter file and
 * adds each interface's queue length from /sys and its index from the operating system. When that
 * yields no interfaces, CollectNetwork runs `ifconfig -a` and then `ss -autn` and builds the
 * record from their output. The fake environment serves files and command output and notes which
 * commands ran, so a test can tell which route gave the answer.
 */
#include "collectors/network/network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <tuple>

#include "env/tempDir.h"
#include "exception/exception.h"
#include "support/fakeEnv.h"

namespace kelvane::collectors {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using fakeDeps = kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using kelvane::testing::Printed;

// name, index, received, transmitted, tx queue, rx queue
using ifaceRow = std::tuple<std::string, int32_t, int64_t, int64_t, int64_t, int64_t>;
// value() throws when the interface list is absent, so a record without a list fails here and is
// not mistaken for an empty one.
std::vector<ifaceRow> rows(const model::PerformanceNetwork& r) {
  std::vector<ifaceRow> out;
  for (const auto& i : r.Interface.value()) {
    out.emplace_back(i.Name, i.Index, i.ReceivedBytes, i.TransmittedBytes, i.TXQueueLength,
                     i.RXQueueLength);
  }
  return out;
}

// if_nametoindex gives 0 for a name the machine does not know. Asking the same system as the
// collector keeps the expectations valid on any host.
int32_t osIndex(const char* name) { return static_cast<int32_t>(if_nametoindex(name)); }

TEST(ReadTxQueueLength, ReadsTheSysFileOrFails) {
  kelvane::testing::FakeEnv env;
  // Line breaks around the number are dropped, but a leading space is not, so " 5" is unreadable
  // while "\r\n42\r\n" gives 42.
  const std::pair<const char*, const char*> files[] = {{"eth0", "1000\n"},
                                                       {"crlf", "\r\n42\r\n"},
                                                       {"word", "many\n"},
                                                       {"blank", " 5\n"},
                                                       {"empty", ""}};
  for (const auto& [name, text] : files) {
    env.SetFile(std::string("/sys/class/net/") + name + "/tx_queue_len", text);
  }
  struct Case {
    std::string name;
    int64_t want;
  };
  // A wanted 0 stands for "no value". That works because no file here holds a literal 0.
  const Case cases[] = {{"eth0", 1000}, {"crlf", 42}, {"word", 0},
                        {"blank", 0},   {"empty", 0}, {"missing", 0}};
  for (const Case& c : cases) {
    auto got = readTxQueueLength(env, c.name);
    EXPECT_EQ(got.has_value(), c.want != 0) << c.name;
    EXPECT_EQ(got.value_or(0), c.want) << c.name;
  }
}

TEST(ReadTxQueueLength, NamesThatLeaveTheDirectoryAreNotRead) {
  // Each of these would reach a readable file if it were joined into the path: the files lie
  // in a real directory standing for the root, so ".." resolves as it would on the host.
  env::tempDir root;
  // This file also creates the directory x, without which "x/../../evil" would not resolve.
  root.file("sys/class/net/x/tx_queue_len", "1\n");
  root.file("sys/class/tx_queue_len", "77\n");
  root.file("sys/class/net/tx_queue_len", "88\n");
  root.file("sys/class/evil/tx_queue_len", "99\n");
  kelvane::testing::FakeEnv env;
  env.SetRoot(root.path());
  // Shows that the root is in place and readable, so the failures below come from the names and
  // not from a missing file.
  ASSERT_EQ(readTxQueueLength(env, "x").value_or(0), 1);
  // Joined into the path, ".." would read 77, "." and the empty name 88, and both evil names 99.
  // The last name holds a NUL after 12 characters; a path cut there would end at the file with 88.
  // Its explicit length of 13 keeps the NUL in the string.
  const std::string names[] = {"..",           ".", "../evil",
                               "x/../../evil", "",  std::string("tx_queue_len\0", 13)};
  for (const std::string& name : names) {
    EXPECT_FALSE(readTxQueueLength(env, name).has_value()) << name;
  }
}

TEST(GetNetworkCounters, InterfacesInFileOrder) {
  kelvane::testing::FakeEnv env;
  // Only eth0 gets a queue file, so the other interfaces show that a missing one leaves the length
  // at 0 without dropping the interface.
  env.SetFile("/sys/class/net/eth0/tx_queue_len", "1000\n");
  env.SetFile("/proc/net/dev", Fixture("hostproc-normal/net/dev"));
  model::PerformanceNetwork r = getNetworkCounters(env);
  EXPECT_EQ(r.Name, "network");
  EXPECT_EQ(r.Type, "performanceNetwork");
  EXPECT_EQ(r.CreatedBy, "/agent/plugin/performance");
  EXPECT_FALSE(r.CreateTimeUTC.IsZero());
  EXPECT_EQ(r.CreateTimeUTC.offsetSeconds, 0);
  // The index is whatever this machine resolves the name to; kvnone0 resolves to nothing.
  ASSERT_EQ(osIndex("kvnone0"), 0);
  // The order is that of the file, not of the names: lo comes before eth0. The received count
  // 9876543210 does not fit in 32 bits, so a narrower type along the way would show here.
  EXPECT_THAT(rows(r),
              ElementsAre(ifaceRow{"lo", osIndex("lo"), 123456, 654321, 0, 0},
                          ifaceRow{"eth0", osIndex("eth0"), 9876543210, 1234567890, 1000, 0},
                          ifaceRow{"kvnone0", 0, 5, 7, 0, 0}));
  for (const auto& i : *r.Interface) {
    EXPECT_EQ(i.Type, "performanceNetworkInterface");
    EXPECT_EQ(i.CreatedBy, "/agent/plugin/performance");
    EXPECT_FALSE(i.CreateTimeUTC.IsZero());
    // One reading of running totals has no interval to divide by, so the three rates are expected
    // to stay 0.
    EXPECT_EQ(i.ReceivedBytesPerSec + i.TransmittedBytesPerSec + i.TotalBytesPerSec, 0);
  }
}

TEST(GetNetworkCounters, UnusableCounterFileGivesNoInterfaces) {
  for (const char* dir : {"/hostproc-malformed-counter", "/none"}) {
    kelvane::testing::FakeEnv env;
    env.SetRoot(KELVANE_FIXTURES);
    // HOST_PROC takes the place of /proc below the root, so the counter file is looked up as
    // net/dev inside this directory.
    env.SetEnvVar("HOST_PROC", dir);
    // The function returns a plain record with no error, so an unreadable or malformed file shows
    // only as an empty list. CollectNetwork relies on that to choose the commands.
    model::PerformanceNetwork r = getNetworkCounters(env);
    EXPECT_EQ(r.Name, "network") << dir;
    ASSERT_TRUE(r.Interface.has_value()) << dir;
    EXPECT_THAT(*r.Interface, IsEmpty()) << dir;
  }
}

TEST(GetNetworkCounters, CounterFileCannotSteerTheSysPath) {
  env::tempDir host;
  // A name cut short at a NUL would otherwise read as "lo" and take the loopback's index.
  const std::string nulName("lo\0x", 4);
  // Two heading lines come first. After the colon, the first number is the bytes received and the
  // ninth the bytes transmitted, so ".." gives 1 and 2.
  host.file("proc/net/dev", "h1\nh2\n   ..: 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n" + nulName +
                                ": 3 0 0 0 0 0 0 0 4 0 0 0 0 0 0 0\n");
  host.file("sys/class/tx_queue_len", "77\n");
  host.file("sys/class/net/lo/tx_queue_len", "5\n");
  kelvane::testing::FakeEnv env;
  env.SetRoot(host.path());
  model::PerformanceNetwork r = getNetworkCounters(env);
  // Odd names keep their counters and are reported unchanged. Only the lookups are refused: a
  // queue of 77 or 5, or a non-zero index for the NUL name, would mean the name had been used.
  EXPECT_THAT(rows(r),
              ElementsAre(ifaceRow{"..", 0, 1, 2, 0, 0}, ifaceRow{nulName, 0, 3, 4, 0, 0}));
}

const std::string kOneInterface = "h1\nh2\n  eth0: 1 0 0 0 0 0 0 0 2 0 0 0 0 0 0 0\n";

TEST(GetNetwork, CounterFileAnswerNeedsNoCommands) {
  fakeDeps deps;
  deps.env->SetFile("/proc/net/dev", kOneInterface);
  auto r = CollectNetwork(deps);
  ASSERT_TRUE(r) << r.error()->Error();
  EXPECT_THAT(rows(*r), ElementsAre(ifaceRow{"eth0", osIndex("eth0"), 1, 2, 0, 0}));
  // No command was set up either, so the answer can only have come from the counter file.
  EXPECT_THAT(deps.env->ran, IsEmpty());
}

TEST(GetNetwork, FallsBackToIfconfigAndSs) {
  // No counter file, and one without interface lines, both mean "no interfaces".
  for (const char* counters : {static_cast<const char*>(nullptr), "h1\nh2\n"}) {
    // Fresh for each round, since the list of commands run is compared as a whole below.
    fakeDeps deps;
    if (counters) deps.env->SetFile("/proc/net/dev", counters);
    deps.env->SetCommand("ifconfig -a", Printed(Fixture("ifconfig-a-old-style.txt")));
    deps.env->SetCommand("ss -autn", Printed(Fixture("ss-autn-two-sockets-one-address.txt")));
    auto r = CollectNetwork(deps);
    ASSERT_TRUE(r) << r.error()->Error();
    EXPECT_THAT(deps.env->ran, ElementsAre("ifconfig -a", "ss -autn"));
    EXPECT_EQ(r->Type, "performanceNetwork");
    EXPECT_FALSE(r->CreateTimeUTC.IsZero());
    // On this route the index is the position in name order, not the system's own: lo is 1 here
    // whatever the machine calls it.
    EXPECT_THAT(rows(*r), ElementsAre(ifaceRow{"eth0", 0, 112069856, 2706245, 7, 5},
                                      ifaceRow{"lo", 1, 11840, 11841, 2, 100},
                                      ifaceRow{"wlan0", 2, 0, 0, 0, 0}));
  }
}

TEST(GetNetwork, MalformedCounterFileTriggersTheFallback) {
  fakeDeps deps;
  deps.env->SetRoot(KELVANE_FIXTURES);
  deps.env->SetEnvVar("HOST_PROC", "/hostproc-malformed-counter");
  deps.env->SetCommand("ifconfig -a", Printed(Fixture("ifconfig-a-new-style.txt")));
  deps.env->SetCommand("ss -autn", Printed(""));  // no sockets: empty output and status 0
  auto r = CollectNetwork(deps);
  ASSERT_TRUE(r) << r.error()->Error();
  // Empty ss output is a valid answer meaning no sockets, so the interfaces are still listed with
  // zero queues.
  EXPECT_THAT(rows(*r),
              ElementsAre(ifaceRow{"eth0", 0, 0, 0, 0, 0}, ifaceRow{"lo", 1, 0, 0, 0, 0}));
}

TEST(GetNetwork, FailingCommandsFailTheAnswer) {
  struct Case {
    std::string what;
    std::map<std::string, env::CommandOutput> outputs;
    std::string code;
    std::string inner;
    std::vector<std::string> ran;
  };
  // The error code names the command that failed, including a trailing space. The inner error is
  // what the command wrote to its error output or, when it wrote nothing, the error from running
  // it, as in the "exit status 255" case.
  const Case cases[] = {
      {"ifconfig missing",
       {},
       "Error in executing command(ifconfig -a) ",
       "cannot start \"ifconfig\": no such program in the search path",
       {"ifconfig -a"}},
      {"ifconfig complains",
       {{"ifconfig -a", kelvane::testing::Failed("ifconfig: permission denied\n")}},
       "Error in executing command(ifconfig -a) ",
       "ifconfig: permission denied\n",
       {"ifconfig -a"}},
      {"ss missing",
       {{"ifconfig -a", Printed(Fixture("ifconfig-a-old-style.txt"))}},
       "Error in executing command(ss -autn) ",
       "cannot start \"ss\": no such program in the search path",
       {"ifconfig -a", "ss -autn"}},
      {"ss fails silently",
       {{"ifconfig -a", Printed(Fixture("ifconfig-a-old-style.txt"))},
        {"ss -autn", {"", "", 255, errors::New("exit status 255")}}},
       "Error in executing command(ss -autn) ",
       "exit status 255",
       {"ifconfig -a", "ss -autn"}},
  };
  for (const Case& c : cases) {
    fakeDeps deps;
    // A command left out of the case's map behaves like a program that is not installed.
    for (const auto& [line, out] : c.outputs) deps.env->SetCommand(line, out);
    auto r = CollectNetwork(deps);
    ASSERT_FALSE(r) << c.what;
    const exception::Exception* ex = exception::As(r.error());
    ASSERT_NE(ex, nullptr) << c.what;
    EXPECT_EQ(ex->GetErrorCode(), c.code) << c.what;
    ASSERT_TRUE(ex->GetInnerError()) << c.what;
    EXPECT_EQ(ex->GetInnerError()->Error(), c.inner) << c.what;
    // A failed ifconfig ends the collection before ss is started, and a failed ss discards the
    // interfaces already read.
    EXPECT_EQ(deps.env->ran, c.ran) << c.what;
  }
}

}  // namespace
}  // namespace kelvane::collectors
