/*
 * Checks how two records are compared field by field, and the exact text that describes the first
 * mismatch. The expected() function builds a fresh baseline, a test alters one copy, and
 * FirstDifference is asked for the path and both values, with the actual value on the left. The
 * later tests cover NaN, records whose leading fields come from a head, and SameRecord, which
 * turns the same text into a test result.
 */
#include "support/sameRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/performanceMemory.h"
#include "model/performanceNetwork.h"

namespace kelvane::testing {
namespace {

struct part {
  int32_t Count{};
  std::string Label;
  // Paths are spelled with the key, as in "main.count", while a record printed whole shows its
  // member names, as in {Count:3 Label:"z"}.
  KELVANE_FIELDS(part, KELVANE_FIELD(Count, "count"), KELVANE_FIELD(Label, "label"))
};

struct whole {
  std::string Name;
  double Ratio{};
  json::Time At;
  part Main;
  json::List<part> Parts;
  std::shared_ptr<part> Extra;
  json::Map<int32_t> Tags;
  KELVANE_FIELDS(whole, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Ratio, "ratio"),
                 KELVANE_FIELD(At, "at"), KELVANE_FIELD(Main, "main"),
                 KELVANE_FIELD(Parts, "parts"), KELVANE_FIELD(Extra, "extra"),
                 KELVANE_FIELD(Tags, "tags"))
};

// Each call allocates its own Extra, so two results never share a pointer and match only if the
// comparison looks at the pointed-to record.
whole expected() {
  whole w;
  w.Name = "a";
  w.Ratio = 0.5;
  // This is 2023-11-14T22:13:20Z. The time cases build on it: 5000 nanos prints as .000005, and an
  // offset of 3600 shows 23:13:20+01:00, the same instant but still a difference.
  w.At.unixSeconds = 1700000000;
  w.Main = {1, "x"};
  w.Parts = std::vector<part>{{1, "p"}, {2, "q"}};
  w.Extra = std::make_shared<part>(part{3, "z"});
  w.Tags = std::map<std::string, int32_t>{{"a", 1}, {"b", 2}};
  return w;
}

struct differenceCase {
  std::string name;
  std::function<void(whole&)> change;  // turns the expected record into the actual one
  std::string want;                    // empty: the records match
};

TEST(FirstDifference, NamesTheFirstDifferingFieldByItsPath) {
  const differenceCase cases[] = {
      {"unchanged", [](whole&) {}, ""},
      {"text", [](whole& w) { w.Name = "b"; }, R"(field name: "b" != "a")"},
      {"number", [](whole& w) { w.Ratio = 0.25; }, "field ratio: 0.25 != 0.5"},
      {"time", [](whole& w) { w.At.nanos = 5000; },
       R"(field at: "2023-11-14T22:13:20.000005Z" != "2023-11-14T22:13:20Z")"},
      {"time zone only", [](whole& w) { w.At.offsetSeconds = 3600; },
       R"(field at: "2023-11-14T23:13:20+01:00" != "2023-11-14T22:13:20Z")"},
      {"nested record", [](whole& w) { w.Main.Label = "y"; }, R"(field main.label: "y" != "x")"},
      {"record in a list", [](whole& w) { (*w.Parts)[1].Count = 9; },
       "field parts[1].count: 9 != 2"},
      {"longer list", [](whole& w) { w.Parts->push_back({}); }, "field parts: 3 items != 2 items"},
      {"empty list", [](whole& w) { w.Parts->clear(); }, "field parts: [] != 2 items"},
      {"absent list", [](whole& w) { w.Parts.reset(); }, "field parts: null != 2 items"},
      {"null pointer", [](whole& w) { w.Extra.reset(); },
       R"(field extra: null != {Count:3 Label:"z"})"},
      {"pointed-to record",
       [](whole& w) {
         w.Extra = std::make_shared<part>(part{4, "z"});
       },
       "field extra.count: 4 != 3"},
      {"map value", [](whole& w) { (*w.Tags)["b"] = 5; }, R"(field tags["b"]: 5 != 2)"},
      {"key only in the actual map", [](whole& w) { (*w.Tags)["ab"] = 7; },
       R"(field tags["ab"]: 7 != absent)"},
      {"key only in the expected map", [](whole& w) { w.Tags->erase("a"); },
       R"(field tags["a"]: absent != 1)"},
      {"first in field order wins",
       [](whole& w) {
         (*w.Tags)["a"] = 0;
         // Changed after the tag, yet reported instead of it, because main precedes tags in the
         // field list.
         w.Main.Count = 0;
       },
       "field main.count: 0 != 1"},
  };
  for (const auto& c : cases) {
    // Every case fails at the same source line, so the trace tells which one it was.
    SCOPED_TRACE(c.name);
    whole actual = expected();
    c.change(actual);
    // A match gives nullopt, which value_or turns into the empty text that such a case wants.
    EXPECT_EQ(FirstDifference(actual, expected()).value_or(""), c.want);
  }
}

TEST(FirstDifference, NaNMatchesOnlyNaN) {
  whole a = expected(), e = expected();
  // NaN is unequal to itself under ==, so a plain comparison would report a difference here.
  a.Ratio = e.Ratio = std::nan("");
  EXPECT_EQ(FirstDifference(a, e), std::nullopt);
  e.Ratio = 0.5;
  EXPECT_EQ(FirstDifference(a, e), "field ratio: NaN != 0.5");
}

// The answer records list their head's fields first, through the head's own field list.
TEST(FirstDifference, WalksTheFieldsOfARecordsHead) {
  model::PerformanceMemory e;
  e.Name = "memory";
  e.PhysicalAvailableBytes = 1024;
  model::PerformanceMemory a = e;
  a.PhysicalAvailableBytes = 512;
  EXPECT_EQ(FirstDifference(a, e), "field physicalAvailableBytes: 512 != 1024");
  // The byte counts still differ, so reporting siteID shows that the head's fields are walked
  // first.
  a.SiteID = "site";
  EXPECT_EQ(FirstDifference(a, e), R"(field siteID: "site" != "")");

  const auto network = [](const char* secondInterface) {
    model::PerformanceNetwork n;
    // Two default interfaces; only the second is named, so the path must carry index 1.
    n.Interface.emplace(2);
    n.Interface->back().Name = secondInterface;
    return n;
  };
  EXPECT_EQ(FirstDifference(network("eth1"), network("eth0")),
            R"(field interface[1].name: "eth1" != "eth0")");
}

TEST(SameRecord, FailsWithTheFirstDifference) {
  whole actual = expected();
  EXPECT_TRUE(SameRecord(actual, expected()));
  actual.Main.Count = 7;
  const auto result = SameRecord(actual, expected());
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(), "field main.count: 7 != 1");
}

}  // namespace
}  // namespace kelvane::testing
