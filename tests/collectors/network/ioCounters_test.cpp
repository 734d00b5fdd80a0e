/*
 * Checks the reading of interface counters from a net/dev file, from whole fixture files down to
 * single odd lines. Each test points a fake environment at a directory or at a text, calls the
 * reader and compares the returned records and error together, since a bad counter gives both. The
 * flag passed to the reader chooses between one record per interface and a single sum. The last
 * test covers how HOST_PROC selects the file and then runs that choice through to the records.
 */
#include "collectors/network/ioCounters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/fakeEnv.h"

namespace kelvane::collectors {

// Readable failures: the counters in file column order.
void PrintTo(const IOCountersStat& s, std::ostream* os) {
  *os << s.Name << " rx{" << s.BytesRecv << " " << s.PacketsRecv << " " << s.Errin << " "
      << s.Dropin << " " << s.Fifoin << "} tx{" << s.BytesSent << " " << s.PacketsSent << " "
      << s.Errout << " " << s.Dropout << " " << s.Fifoout << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

// Counter files under tests/fixtures, as if they were the file system.
struct fixtureRoot : kelvane::testing::FakeEnv {
  // Paths asked for by the tested code resolve below the fixtures directory, so
  // "/hostproc-normal/net/dev" opens the fixture of that name.
  fixtureRoot() { SetRoot(KELVANE_FIXTURES); }
};

// The ten counters all differ, so two columns mixed up by the reader cannot go unnoticed.
const IOCountersStat kLo{.Name = "lo",
                         .BytesSent = 654321,
                         .BytesRecv = 123456,
                         .PacketsSent = 987,
                         .PacketsRecv = 789,
                         .Errin = 1,
                         .Errout = 7,
                         .Dropin = 2,
                         .Dropout = 8,
                         .Fifoin = 3,
                         .Fifoout = 9};
// 9876543210 is above 2^32 (4294967296), so a counter cut to 32 bits would fail the comparison.
const IOCountersStat kEth0{.Name = "eth0",
                           .BytesSent = 1234567890,
                           .BytesRecv = 9876543210,
                           .PacketsSent = 7654321,
                           .PacketsRecv = 1234567,
                           .Errin = 21,
                           .Errout = 27,
                           .Dropin = 22,
                           .Dropout = 28,
                           .Fifoin = 23,
                           .Fifoout = 29};
// The counters not named here are expected to be 0.
const IOCountersStat kNone{
    .Name = "kvnone0", .BytesSent = 7, .BytesRecv = 5, .PacketsSent = 8, .PacketsRecv = 6};

// Two lines, because the reader drops the first two whatever they hold. After a name come 8
// receive columns and then 8 transmit columns, so the ninth number is the bytes sent.
const std::string kHeadings =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n";

TEST(IOCountersByFile, FixtureFiles) {
  struct Case {
    std::string dir;
    std::vector<IOCountersStat> stats;
    std::string err;
  };
  // An error does not discard the records read before it: the malformed file gives both lo and the
  // error. A last line without a line end is left out with no error at all.
  const Case cases[] = {
      {"hostproc-normal", {kLo, kEth0, kNone}, ""},
      // The reading stops at the bad counter: eth1 after it is never reached.
      {"hostproc-malformed-counter", {kLo}, "ParseUint: parsing \"12x4567\": invalid syntax"},
      // eth0 is there but not yet ended by a line end.
      {"hostproc-no-final-line-end", {kLo}, ""},
  };
  for (const Case& c : cases) {
    fixtureRoot env;
    IOCountersResult got = IOCountersByFile(env, true, "/" + c.dir + "/net/dev");
    EXPECT_EQ(got.Stats, c.stats) << c.dir;
    EXPECT_EQ(got.Err ? got.Err->Error() : "", c.err) << c.dir;
  }
}

TEST(IOCountersByFile, MissingFileIsAnOpenError) {
  kelvane::testing::FakeEnv env;
  IOCountersResult got = IOCountersByFile(env, true, "/nonexistent/kelvane/net/dev");
  EXPECT_THAT(got.Stats, IsEmpty());
  // Fatal, so that a missing error is not dereferenced below.
  ASSERT_TRUE(got.Err);
  EXPECT_EQ(got.Err->Error(), "open /nonexistent/kelvane/net/dev: no such file or directory");
}

TEST(IOCountersByFile, OddLines) {
  struct Case {
    std::string what;
    std::string text;
    std::vector<IOCountersStat> stats;
  };
  // In a line such as "eth9: 4 0 0 0 0 0 0 0 6 ...", 4 is the first receive column and 6 the first
  // transmit column, giving BytesRecv 4 and BytesSent 6. An alias such as "eth0:1" keeps its inner
  // colon. A name with no numbers after it still gives a record, with zero counters.
  const Case cases[] = {
      {"empty file", "", {}},
      {"headings only", kHeadings, {}},
      {"a counter line in place of a heading is skipped",
       "Inter-|\n    lo: 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n",
       {}},
      {"line without colon, empty name and blank line are skipped",
       kHeadings + "garbage line\n   : 1 2\n\n  eth9: 4 0 0 0 0 0 0 0 6 0 0 0 0 0 0 0\n",
       {{.Name = "eth9", .BytesSent = 6, .BytesRecv = 4}}},
      {"the name ends at the last colon",
       kHeadings + "eth0:1: 4 0 0 0 0 0 0 0 6 0 0 0 0 0 0 0\n",
       {{.Name = "eth0:1", .BytesSent = 6, .BytesRecv = 4}}},
      {"tabs separate fields and a CR ends the last",
       kHeadings + "eth2:\t4\t0 0 0 0 0 0 0\t6 0 0 0 0 0 0 0\r\n",
       {{.Name = "eth2", .BytesSent = 6, .BytesRecv = 4}}},
      // Too short for the transmit side: the columns that are there count, the rest are 0.
      {"short counter lines",
       kHeadings + "eth3: 4 5 6\neth4:\n",
       {{.Name = "eth3", .BytesRecv = 4, .PacketsRecv = 5, .Errin = 6}, {.Name = "eth4"}}},
  };
  for (const Case& c : cases) {
    kelvane::testing::FakeEnv env;
    env.SetFile("/proc/net/dev", c.text);
    IOCountersResult got = IOCountersByFile(env, true, "/proc/net/dev");
    EXPECT_EQ(got.Stats, c.stats) << c.what;
    // The streamed text is evaluated only when the check fails, so got.Err is not dereferenced
    // while it is null.
    EXPECT_FALSE(got.Err) << c.what << ": " << got.Err->Error();
  }
}

TEST(IOCountersByFile, AllSumsBytesPacketsErrorsAndDrops) {
  fixtureRoot env;
  // false asks for one record named "all" instead of one per interface.
  IOCountersResult got = IOCountersByFile(env, false, "/hostproc-normal/net/dev");
  ASSERT_FALSE(got.Err);
  // Errors in are 1 + 21 + 0 = 22 and drops out 8 + 28 + 0 = 36. The fifo counters take no part in
  // the sum: lo and eth0 have 3 and 23 for Fifoin, yet the expected record leaves it at its
  // default.
  EXPECT_THAT(got.Stats, ElementsAre(IOCountersStat{.Name = "all",
                                                    .BytesSent = 654321 + 1234567890 + 7,
                                                    .BytesRecv = 123456 + 9876543210 + 5,
                                                    .PacketsSent = 987 + 7654321 + 8,
                                                    .PacketsRecv = 789 + 1234567 + 6,
                                                    .Errin = 22,
                                                    .Errout = 34,
                                                    .Dropin = 24,
                                                    .Dropout = 36}));
}

TEST(IOCounters, HostProcChoosesTheDirectory) {
  struct Case {
    std::optional<std::string> hostProc;
    std::string path;
  };
  // An unset variable and an empty one both mean /proc, which is why the case holds an optional. A
  // trailing slash is not doubled in the path.
  const Case cases[] = {
      {std::nullopt, "/proc/net/dev"},
      {"", "/proc/net/dev"},
      {"/host/proc", "/host/proc/net/dev"},
      {"/host/proc/", "/host/proc/net/dev"},
  };
  for (const Case& c : cases) {
    kelvane::testing::FakeEnv env;
    if (c.hostProc) env.SetEnvVar("HOST_PROC", *c.hostProc);
    EXPECT_EQ(netDevPath(env), c.path) << c.hostProc.value_or("(unset)");
  }

  // The same choice through the public call: the directory comes from HOST_PROC alone, and the
  // records keep the order of the file.
  fixtureRoot env;
  env.SetEnvVar("HOST_PROC", "/hostproc-normal");
  IOCountersResult got = IOCounters(env, true);
  EXPECT_FALSE(got.Err);
  EXPECT_THAT(got.Stats,
              ElementsAre(Field(&IOCountersStat::Name, "lo"), Field(&IOCountersStat::Name, "eth0"),
                          Field(&IOCountersStat::Name, "kvnone0")));
}

}  // namespace
}  // namespace kelvane::collectors
