/*
 * Compares the text Sprintf returns for plain values, containers, records and errors, and for
 * argument lists that do not fit the format. One record nests another and holds a list, so a
 * single call shows how a verb carries down into members. Results are matched whole, except the
 * detailed form of a coded error.
 */
#include "utils/format.h"

#include <gtest/gtest.h>

#include "exception/exception.h"

namespace kelvane::utils {
namespace {

struct inner {
  int32_t N{};
  KELVANE_FIELDS(inner, KELVANE_FIELD(N, "n"))
};

// Sprintf prints the C++ member names, so the second member shows as "Share:", not under its JSON
// key "share".
struct outer {
  std::string Name;
  double Share{};
  inner In;
  json::List<int> Items;
  KELVANE_FIELDS(outer, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Share, "share"),
                 KELVANE_FIELD(In, "in"), KELVANE_FIELD(Items, "items"))
};

// Doubles change to exponent form at both ends: 1e-4 is written out as 0.0001 but 1e-5 gives
// 1e-05, and 1e20 is written out but 1e21 is not.
TEST(Sprintf, VerbsOnPlainValues) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {Sprintf("Starting %s", "KELVANE"), "Starting KELVANE"},
      {Sprintf("Status %d", 404), "Status 404"},
      {Sprintf("%v|%v|%v", -7, true, std::string("x")), "-7|true|x"},
      {Sprintf("%v %v %v", 0.5, 1e21, 1e-5), "0.5 1e+21 1e-05"},
      {Sprintf("%v %v", 1e-4, 1e20), "0.0001 100000000000000000000"},
      {Sprintf("%v", 100.0), "100"},
      {Sprintf("100%%"), "100%"},
      {Sprintf("%#v", std::string("a\"b")), "\"a\\\"b\""},
      {Sprintf("%v", std::vector<std::string>{"a", "b"}), "[a b]"},
      {Sprintf("%v", std::map<std::string, int>{{"b", 2}, {"a", 1}}), "map[a:1 b:2]"},
      {Sprintf("%v", std::shared_ptr<int>()), "<nil>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Sprintf, RecordsWithAndWithoutFieldNames) {
  outer o{"n", 1.5, {3}, std::vector<int>{1, 2}};
  EXPECT_EQ(Sprintf("%v", o), "{n 1.5 {3} [1 2]}");
  EXPECT_EQ(Sprintf("%+v", o), "{Name:n Share:1.5 In:{N:3} Items:[1 2]}");
  EXPECT_EQ(Sprintf("%#v", o), "{Name:\"n\" Share:1.5 In:{N:3} Items:[1 2]}");
  // The empty Name leaves nothing between the brace and the first blank.
  outer empty;
  EXPECT_EQ(Sprintf("%v", empty), "{ 0 {0} []}");
}

TEST(Sprintf, ErrorsInShortPlainAndDetailedForms) {
  Error plain = errors::New("disk gone");
  EXPECT_EQ(Sprintf("%s / %v / %+v", plain, plain, plain), "disk gone / disk gone / disk gone");
  Error coded = exception::New("ErrPluginService", plain);
  EXPECT_EQ(Sprintf("%s", coded), "ErrPluginService\n");
  // Only the two ends are pinned, code first and cause last; the text between them is left open.
  std::string detailed = Sprintf("%+v", coded);
  EXPECT_TRUE(detailed.starts_with("ErrPluginService\n\t\t")) << detailed;
  EXPECT_TRUE(detailed.ends_with("\ndisk gone\n")) << detailed;
  EXPECT_EQ(Sprintf("%v", Error()), "<nil>");
}

TEST(Sprintf, MismatchedArgumentsAreShownNotLost) {
  EXPECT_EQ(Sprintf("a %s b %d"), "a %!s(MISSING) b %!d(MISSING)");
  EXPECT_EQ(Sprintf("a", 1, "x"), "a%!(EXTRA 1, x)");
  EXPECT_EQ(Sprintf("%q", 5), "%!q(5)");
  EXPECT_EQ(Sprintf("end %"), "end %!(NOVERB)");
}

}  // namespace
}  // namespace kelvane::utils
