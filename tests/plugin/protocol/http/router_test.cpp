#include "plugin/protocol/http/router.h"

#include <gtest/gtest.h>

namespace kelvane::plugin::protocol::http {
namespace {

using Vars = std::map<std::string, std::string>;

struct Case {
  std::string pathTemplate;
  std::string path;
  bool matches;
  Vars vars;
};

const Case kCases[] = {
    {"/performance/memory", "/performance/memory", true, {}},
    {"/performance/memory", "/performance/memory/", false, {}},
    {"/performance/memory/", "/performance/memory", false, {}},
    {"/performance/memory", "/Performance/memory", false, {}},
    {"/performance/memory", "/performance/memoryx", false, {}},
    {"/performance/memory", "/performance", false, {}},
    {"/performance/processor/{index}", "/performance/processor/3", true, {{"index", "3"}}},
    {"/performance/processor/{index}", "/performance/processor/", false, {}},
    {"/performance/processor/{index}", "/performance/processor/3/4", false, {}},
    {"/disk/{name}/smart", "/disk/sda/smart", true, {{"name", "sda"}}},
    {"/disk/{name}/smart", "/disk//smart", false, {}},
    {"/{a}/{b}", "/x/y", true, {{"a", "x"}, {"b", "y"}}},
    // No cleaning of the path: "//", "." and ".." are literal text.
    {"/a/b", "/a//b", false, {}},
    {"/b", "/a/../b", false, {}},
    {"/a/./b", "/a/./b", true, {}},
    // Literal text is not an expression.
    {"/a.b", "/axb", false, {}},
    {"/a+", "/aa", false, {}},
    // Expressions.
    {"/p/{index:[0-9]+}", "/p/12", true, {{"index", "12"}}},
    {"/p/{index:[0-9]+}", "/p/1x", false, {}},
    {"/p/{id:[0-9]{2}}", "/p/12", true, {{"id", "12"}}},
    {"/p/{id:[0-9]{2}}", "/p/123", false, {}},
    {"/p/{rest:.*}", "/p/a/b/c", true, {{"rest", "a/b/c"}}},
    {"/p/{rest:.*}", "/p/", true, {{"rest", ""}}},
    // Groups inside an expression do not shift the variables after it.
    {"/p/{a:(x|y)+}/{b}", "/p/xy/z", true, {{"a", "xy"}, {"b", "z"}}},
    // A variable sharing its segment with literal text: the earlier one takes the most.
    {"/p/{a}-{b}", "/p/x-y-z", true, {{"a", "x-y"}, {"b", "z"}}},
    {"/p/{a}.json", "/p/data.json", true, {{"a", "data"}}},
    {"/p/{a}.json", "/p/.json", false, {}},
    {"/p/{a}.json", "/p/x/y.json", false, {}},
    // Invalid templates never match, not even their own text.
    {"performance/memory", "performance/memory", false, {}},
    {"{x}", "abc", false, {}},
    {"/a/{x", "/a/{x", false, {}},
    {"/a/x}", "/a/x}", false, {}},
    {"/a/{x:[}", "/a/[", false, {}},
    // Nor the literal text before the unbalanced brace, nor any path in its place.
    {"/a/{x", "/a/", false, {}},
    {"/a/{x", "/a/y", false, {}},
    {"/a/{x/b", "/a/", false, {}},
    {"/a/{x/b", "/a/y/b", false, {}},
    {"/a/x}", "/a/x", false, {}},
    {"/a/x}", "", false, {}},
    {"/a/{x}}", "/a/y", false, {}},
    {"/a/}{{x}", "/a/y", false, {}},
    // An expression whose class never closes swallows the variables after it.
    {"/a/{x:[]}/{y}", "/a/]/b", false, {}},
    // The empty template and the empty path only meet each other.
    {"", "", true, {}},
    {"", "/", false, {}},
    {"/", "", false, {}},
    {"/", "/", true, {}},
};

TEST(Router, MatchesWholePathAgainstTemplate) {
  for (const auto& c : kCases) {
    Router r;
    EXPECT_EQ(r.Add(c.pathTemplate), 0u);
    auto m = r.Find(c.path);
    EXPECT_EQ(m.has_value(), c.matches) << '"' << c.pathTemplate << "\" vs \"" << c.path << '"';
    if (m && c.matches) {
      EXPECT_EQ(m->entry, 0u);
      EXPECT_EQ(m->vars, c.vars) << c.pathTemplate << " vs " << c.path;
    }
  }
}

TEST(Router, FirstMatchInOrderWins) {
  Router r;
  EXPECT_EQ(r.Add("bad/{x}"), 0u);  // invalid, skipped
  EXPECT_EQ(r.Add("/p/{x}"), 1u);
  EXPECT_EQ(r.Add("/p/fixed"), 2u);
  EXPECT_EQ(r.Add("/q/{n:[0-9]+}"), 3u);
  EXPECT_EQ(r.Add("/q/{s}"), 4u);
  auto m = r.Find("/p/fixed");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->entry, 1u);
  EXPECT_EQ(m->vars, (Vars{{"x", "fixed"}}));
  m = r.Find("/q/7");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->entry, 3u);
  m = r.Find("/q/seven");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->entry, 4u);
  EXPECT_EQ(m->vars, (Vars{{"s", "seven"}}));
  EXPECT_FALSE(r.Find("/r"));
}

TEST(Router, EmptyRouterMatchesNothing) {
  Router r;
  EXPECT_FALSE(r.Find(""));
  EXPECT_FALSE(r.Find("/"));
}

}  // namespace
}  // namespace kelvane::plugin::protocol::http
