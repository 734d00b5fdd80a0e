/*
 * Checks how the printed output of `ifconfig -a` and `ss -autn` becomes a network record, stage by
 * stage. Text is first split into lines of fields; parseIfConfigData groups those lines into one
 * block per interface, and parseSSData adds up socket queues per local address. getTxRxBytes takes
 * the byte counters out of a block. networkRecord then joins the two tables through the address
 * inside each block, so a change in field positions at one stage shows up as zeros in a later one.
 */
#include "collectors/network/ifconfigSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "support/fakeEnv.h"
#include "utils/stream.h"

namespace kelvane::collectors {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// How the collector parses both commands' output.
procParser::Data parse(const std::string& text) {
  utils::StringReader in(text);
  auto data = procParser::Parse({procParser::ModeKeyValue, false, 0, ""}, in);
  EXPECT_TRUE(data);
  // A failed parse is reported by the check above, and the empty data lets the test go on without
  // dereferencing a missing result.
  return data ? *data : procParser::Data{};
}

// Builds a parsed line by hand, so a case controls the exact field list, down to a line with no
// fields.
procParser::Line line(std::vector<std::string> values) { return {std::move(values)}; }

// Pairs each key with the first field of its block, which exposes a block filed under the wrong
// name. at() throws on an empty block or line, so that fails the test too.
std::vector<std::string> firstFields(const interfaceTable& t) {
  std::vector<std::string> out;
  for (const auto& [name, block] : t) out.push_back(name + "@" + block.at(0).Values.at(0));
  return out;
}

// index, name, received, transmitted, tx queue, rx queue
using ifaceRow = std::tuple<int32_t, std::string, int64_t, int64_t, int64_t, int64_t>;
std::vector<ifaceRow> rows(const model::PerformanceNetwork& r) {
  std::vector<ifaceRow> out;
  for (const auto& i : r.Interface.value()) {
    // Both queue lengths have the same type, so swapping them here would still compile and only
    // show as wrong expectations.
    out.emplace_back(i.Index, i.Name, i.ReceivedBytes, i.TransmittedBytes, i.TXQueueLength,
                     i.RXQueueLength);
  }
  return out;
}

TEST(ParseIfConfigData, BlocksUnderTheirNames) {
  interfaceTable t = ifconfigSource{}.parseIfConfigData(
      parse(kelvane::testing::Fixture("ifconfig-a-old-style.txt")));
  EXPECT_THAT(firstFields(t), ElementsAre("eth0@eth0", "lo@lo", "wlan0@wlan0"));
  EXPECT_EQ(t.at("lo").size(), 8u);
  EXPECT_EQ(t.at("wlan0").size(), 6u);
  EXPECT_THAT(t.at("eth0").at(1).Values, ElementsAre("inet", "addr", "10.0.2.15", "Bcast",
                                                     "10.0.2.255", "Mask", "255.255.255.0"));

  interfaceTable n = ifconfigSource{}.parseIfConfigData(
      parse(kelvane::testing::Fixture("ifconfig-a-new-style.txt")));
  EXPECT_THAT(firstFields(n), ElementsAre("eth0@eth0", "lo@lo"));
}

TEST(ParseIfConfigData, BlankLinesOutsideABlockAndRepeatedNames) {
  // Leading and doubled blank lines have no name to take: they are passed over.
  interfaceTable t = ifconfigSource{}.parseIfConfigData(
      parse("\n\neth0 Link encap:Ethernet\n inet addr:10.0.0.1\n\n\n\nlo Link\n\neth0 again\n RX "
            "bytes:1\n"));
  EXPECT_THAT(firstFields(t), ElementsAre("eth0@eth0", "lo@lo"));
  // Two lines from the first eth0 block and two from the later one: a repeated name appends to its
  // block instead of replacing it.
  ASSERT_EQ(t.at("eth0").size(), 4u);
  EXPECT_THAT(t.at("eth0").at(2).Values, ElementsAre("eth0", "again"));
  EXPECT_TRUE(ifconfigSource{}.parseIfConfigData(parse("")).empty());
}

TEST(ParseSSData, SumsBothQueuesPerLocalAddress) {
  queueTable q = ifconfigSource{}.parseSSData(
      parse(kelvane::testing::Fixture("ss-autn-two-sockets-one-address.txt")));
  // The key is the fifth field, cut at the first colon. Bracketed IPv6 addresses therefore share
  // the key "[", and the heading line is counted like a socket, giving "Local" with zeros.
  EXPECT_THAT(q,
              UnorderedElementsAre(
                  Pair("Local", ElementsAre(0, 0)), Pair("127.0.0.53%lo", ElementsAre(0, 0)),
                  Pair("10.0.2.15%eth0", ElementsAre(0, 0)), Pair("127.0.0.1", ElementsAre(2, 100)),
                  Pair("10.0.2.15", ElementsAre(7, 5)), Pair("[", ElementsAre(0, 128))));
}

TEST(ParseSSData, ShortAndUnreadableLines) {
  procParser::Data d;
  d.Lines = {line({}), line({"tcp", "ESTAB", "9", "9"}),
             line({"tcp", "ESTAB", "x", "-2", "10.1.1.1"}),
             line({"tcp", "ESTAB", "5", "y", "10.1.1.1", "80"})};
  queueTable q = ifconfigSource{}.parseSSData(d);
  EXPECT_THAT(q, UnorderedElementsAre(Pair("10.1.1.1", ElementsAre(5, -2))));
}

TEST(GetTxRxBytes, FromTheLastOldStyleCounterLine) {
  struct Case {
    std::string what;
    std::vector<procParser::Line> block;
    int64_t rx, tx;
  };
  // The received figure is at field 2 and the transmitted one at field 7.
  const std::vector<std::string> oldLine{"RX", "bytes", "11840", "(11.8", "KB)",
                                         "TX", "bytes", "11841", "(11.8", "KB)"};
  // The second field must be "bytes", which rules out the new style's "packets" lines. Each figure
  // is read separately, so a line of five fields still gives its received count, and trailing
  // letters make "12kB" count 0, not 12.
  const Case cases[] = {
      {"old style", {line({"lo", "Link"}), line(oldLine)}, 11840, 11841},
      {"the last line wins",
       {line({"RX", "bytes", "1", "(1", "B)", "TX", "bytes", "2"}), line(oldLine)},
       11840,
       11841},
      {"new style has no such line",
       {line({"RX", "packets", "160", "bytes", "11840"}),
        line({"TX", "packets", "160", "bytes", "11840"})},
       0,
       0},
      {"cut short before the transmitted figure",
       {line({"RX", "bytes", "77", "(77", "B)"})},
       77,
       0},
      {"two fields are not enough", {line({"RX", "bytes"})}, 0, 0},
      {"unreadable figures",
       {line({"RX", "bytes", "n/a", "(1", "B)", "TX", "bytes", "12kB"})},
       0,
       0},
      {"empty block", {}, 0, 0},
  };
  for (const Case& c : cases) {
    txRxBytes got = ifconfigSource{}.getTxRxBytes(c.block);
    EXPECT_EQ(got.Received, c.rx) << c.what;
    EXPECT_EQ(got.Transmitted, c.tx) << c.what;
  }
}

TEST(NetworkRecord, OldStyleWithQueues) {
  ifconfigSource u;
  json::Time at{.unixSeconds = 1700000000, .nanos = 5};
  model::PerformanceNetwork r = u.networkRecord(
      at, u.parseIfConfigData(parse(kelvane::testing::Fixture("ifconfig-a-old-style.txt"))),
      u.parseSSData(parse(kelvane::testing::Fixture("ss-autn-two-sockets-one-address.txt"))));
  EXPECT_EQ(r.CreateTimeUTC, at);
  EXPECT_EQ(r.CreatedBy, "/agent/plugin/performance");
  EXPECT_EQ(r.Name, "network");
  EXPECT_EQ(r.Type, "performanceNetwork");
  EXPECT_EQ(r.Index, 0);
  // Sorted by name, numbered in that order; the receive-queue sum is the txQueueLength.
  EXPECT_THAT(rows(r), ElementsAre(ifaceRow{0, "eth0", 112069856, 2706245, 7, 5},
                                   ifaceRow{1, "lo", 11840, 11841, 2, 100},
                                   ifaceRow{2, "wlan0", 0, 0, 0, 0}));
  for (const auto& i : *r.Interface) {
    EXPECT_EQ(i.CreateTimeUTC, at);
    EXPECT_EQ(i.CreatedBy, "/agent/plugin/performance");
    EXPECT_EQ(i.Type, "performanceNetworkInterface");
  }
}

TEST(NetworkRecord, NewStyleGivesNamesOnly) {
  ifconfigSource u;
  model::PerformanceNetwork r = u.networkRecord(
      json::Time{},
      u.parseIfConfigData(parse(kelvane::testing::Fixture("ifconfig-a-new-style.txt"))),
      u.parseSSData(parse(kelvane::testing::Fixture("ss-autn-two-sockets-one-address.txt"))));
  // The ss table is the same as in the old-style test, yet the queues stay 0, since no address is
  // found in the new layout's blocks.
  EXPECT_THAT(rows(r), ElementsAre(ifaceRow{0, "eth0", 0, 0, 0, 0}, ifaceRow{1, "lo", 0, 0, 0, 0}));
}

TEST(NetworkRecord, NoInterfacesIsAnEmptyList) {
  model::PerformanceNetwork r = ifconfigSource{}.networkRecord(json::Time{}, {}, {});
  // The list must be present even when it is empty; this also stops the test before the
  // dereference below.
  ASSERT_TRUE(r.Interface.has_value());
  EXPECT_THAT(*r.Interface, IsEmpty());
}

}  // namespace
}  // namespace kelvane::collectors
