/*
 * Values go through Marshal for indented text or MarshalCompact for text without blanks, and the
 * result is compared with literal JSON, character by character in most places. Records name their
 * members through KELVANE_FIELDS, and the encoder walks that list, calling itself for nested
 * records, lists, maps and pointers. The helpers marshal and compact report a failed encoding as a
 * test failure, so tests that expect an error call Marshal directly and look at the result. The
 * later tests cover values that must fail as a whole, very deep or circular input, and types that
 * supply their own JSON text.
 */
#include "json/encode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/decode.h"

namespace kelvane::json {
namespace {

struct Inner {
  int32_t N{};
  std::string S;
  KELVANE_FIELDS(Inner, KELVANE_FIELD(N, "n"), KELVANE_FIELD(S, "s"))
};

// Holds one member for each kind of value the encoder tells apart. List and Map have an absent
// state besides the empty one, which the std::vector in Plain lacks. Members are written in the
// order of the KELVANE_FIELDS list, so reordering that list breaks the expected texts below.
struct Outer {
  std::string Name;
  int64_t Count{};
  uint32_t Small{};
  float Ratio{};
  double Mean{};
  bool On{};
  Time At;
  Inner Child;
  List<Inner> Items;
  std::vector<int> Plain;
  Map<int> Tags;
  std::optional<Inner> Maybe;
  std::shared_ptr<Inner> Ref;
  KELVANE_FIELDS(Outer, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Count, "count"),
                 KELVANE_FIELD(Small, "small"), KELVANE_FIELD(Ratio, "ratio"),
                 KELVANE_FIELD(Mean, "mean"), KELVANE_FIELD(On, "on"), KELVANE_FIELD(At, "at"),
                 KELVANE_FIELD(Child, "child"), KELVANE_FIELD(Items, "items"),
                 KELVANE_FIELD(Plain, "plain"), KELVANE_FIELD(Tags, "tags"),
                 KELVANE_FIELD(Maybe, "maybe"), KELVANE_FIELD(Ref, "ref"))
};

// On failure the result is an empty string. No encoding is empty, since even an absent list gives
// "null\n", so the caller's comparison fails too and the test goes on without reading a missing
// value.
std::string marshal(const auto& v) {
  auto text = Marshal(v);
  EXPECT_TRUE(text.has_value()) << (text ? "" : text.error()->Error());
  return text ? *text : "";
}

std::string compact(const auto& v) {
  auto text = MarshalCompact(v);
  EXPECT_TRUE(text.has_value()) << (text ? "" : text.error()->Error());
  return text ? *text : "";
}

TEST(Marshal, IndentsThreeBlanksPerLevelAndEndsWithOneLineFeed) {
  Outer o;
  o.Name = "x";
  o.Count = -3;
  // Above the signed 32-bit maximum of 2147483647: an encoder that passed this member through
  // int32_t would print -294967296.
  o.Small = 4000000000u;
  // Widened to double this is 0.10000000149011612, so the expected "0.1" holds only if the digits
  // are chosen at float precision.
  o.Ratio = 0.1f;
  o.Mean = 12.5;
  o.On = true;
  o.Child = {1, "a"};
  o.Items = std::vector<Inner>{{2, "b"}, {3, "c"}};
  o.Plain = {7};
  o.Tags = std::map<std::string, int>{{"k", 1}};
  o.Maybe = Inner{4, "d"};
  o.Ref = std::make_shared<Inner>(Inner{5, "e"});
  EXPECT_EQ(marshal(o), R"({
   "name": "x",
   "count": -3,
   "small": 4000000000,
   "ratio": 0.1,
   "mean": 12.5,
   "on": true,
   "at": "0001-01-01T00:00:00Z",
   "child": {
      "n": 1,
      "s": "a"
   },
   "items": [
      {
         "n": 2,
         "s": "b"
      },
      {
         "n": 3,
         "s": "c"
      }
   ],
   "plain": [
      7
   ],
   "tags": {
      "k": 1
   },
   "maybe": {
      "n": 4,
      "s": "d"
   },
   "ref": {
      "n": 5,
      "s": "e"
   }
}
)");
}

TEST(Marshal, AbsentIsNullAndEmptyIsBrackets) {
  Outer o;
  std::string absent = marshal(o);
  // The line feed and exactly three blanks tie each match to a member of the outer record. The
  // last pattern has no comma and takes in the closing brace, because "ref" is the last member.
  EXPECT_NE(absent.find("\n   \"items\": null,\n"), std::string::npos) << absent;
  EXPECT_NE(absent.find("\n   \"plain\": [],\n"), std::string::npos) << absent;
  EXPECT_NE(absent.find("\n   \"tags\": null,\n"), std::string::npos) << absent;
  EXPECT_NE(absent.find("\n   \"maybe\": null,\n"), std::string::npos) << absent;
  EXPECT_NE(absent.find("\n   \"ref\": null\n}\n"), std::string::npos) << absent;

  // emplace() makes the list and the map present with no elements, which turns null into [] and
  // {}.
  o.Items.emplace();
  o.Tags.emplace();
  std::string empty = marshal(o);
  EXPECT_NE(empty.find("\n   \"items\": [],\n"), std::string::npos) << empty;
  EXPECT_NE(empty.find("\n   \"tags\": {},\n"), std::string::npos) << empty;
}

TEST(Marshal, CompactHasNoWhiteSpaceAndNoFinalLineFeed) {
  Outer o;
  o.Name = "a b";
  o.Items = std::vector<Inner>{{1, ""}};
  // Given as z, y but expected as y, z: std::map keeps its keys sorted, and the encoder follows
  // the map's order.
  o.Tags = std::map<std::string, int>{{"z", 1}, {"y", 2}};
  EXPECT_EQ(compact(o),
            R"({"name":"a b","count":0,"small":0,"ratio":0,"mean":0,"on":false,)"
            R"("at":"0001-01-01T00:00:00Z","child":{"n":0,"s":""},"items":[{"n":1,"s":""}],)"
            R"("plain":[],"tags":{"y":2,"z":1},"maybe":null,"ref":null})");
}

TEST(Marshal, TopLevelScalarsAndLists) {
  EXPECT_EQ(marshal(5), "5\n");
  EXPECT_EQ(marshal(std::string("x")), "\"x\"\n");
  EXPECT_EQ(marshal(std::vector<int>{}), "[]\n");
  // std::vector<bool> hands out proxy objects instead of bool references, so its elements need to
  // be turned into bool before the encoder picks a form for them.
  EXPECT_EQ(marshal(std::vector<bool>{true, false}), "[\n   true,\n   false\n]\n");
  // An empty inner list stays on one line as [], while {1} opens a level of its own and puts its
  // element at six blanks, two levels of three.
  EXPECT_EQ(marshal(std::vector<std::vector<int>>{{}, {1}}), "[\n   [],\n   [\n      1\n   ]\n]\n");
  EXPECT_EQ(marshal(List<int>{}), "null\n");
  // The magnitude 9223372036854775808 does not fit int64_t, so printing by negating first would
  // overflow.
  EXPECT_EQ(marshal(std::numeric_limits<int64_t>::min()), "-9223372036854775808\n");
  // This value fits neither int64_t nor, exactly, a double, so unsigned numbers need their own
  // path.
  EXPECT_EQ(marshal(std::numeric_limits<uint64_t>::max()), "18446744073709551615\n");
}

TEST(Marshal, EscapesStrings) {
  struct Case {
    std::string in;
    std::string out;  // the JSON string literal, quotes included
  };
  const Case cases[] = {
      {"plain text", R"("plain text")"},
      {"a\"b\\c/", R"("a\"b\\c/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x7f", "\"\x7f\""},
      {"<a href=\"x\">&amp;</a>", R"("\u003ca href=\"x\"\u003e\u0026amp;\u003c/a\u003e")"},
      {"\u2028|\u2029", R"("\u2028|\u2029")"},
      {"\u00e9\u20ac\U0001D11E", "\"\u00e9\u20ac\U0001D11E\""},
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},  // U+FFFD itself is valid
      // Invalid UTF-8: each byte that starts no valid sequence becomes U+FFFD.
      {"a\xff", "\"a\xEF\xBF\xBD\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                                  // truncated
      {"\xE2\x82x", "\"\xEF\xBF\xBD\xEF\xBF\xBDx\""},                // truncated three-byte
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
      {"\x80<", "\"\xEF\xBF\xBD\\u003c\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compact(c.in), c.out) << c.in;
    // Keys take the same escapes.
    std::map<std::string, int> m{{c.in, 1}};
    EXPECT_EQ(compact(m), "{" + c.out + ":1}") << c.in;
  }
}

TEST(Marshal, FloatsInShortestFormAtTheirOwnPrecision) {
  struct Case {
    double in;
    std::string out;
  };
  // The layout switches by magnitude: 1e20 is written out in full and 1e21 gets an exponent, and
  // at the small end 1e-6 is still 0.000001 while 1e-7 gets one. Exponents are not padded to two
  // digits, and negative zero loses its sign. For 123456789012345678.0 the shortest digits that
  // identify the double are 12345678901234568, and a zero fills the last place.
  const Case doubles[] = {
      {0.1, "0.1"},
      {12.5, "12.5"},
      {100, "100"},
      {-2.5, "-2.5"},
      {-0.0, "0"},
      {1.0 / 3, "0.3333333333333333"},
      {1e20, "100000000000000000000"},
      {1e21, "1e+21"},
      {1e23, "1e+23"},
      {123456789012345678.0, "123456789012345680"},
      {1.5e300, "1.5e+300"},
      {1e-6, "0.000001"},
      {0.000123, "0.000123"},
      {1e-7, "1e-7"},
      {-1.25e-8, "-1.25e-8"},
      {1e-100, "1e-100"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : doubles) EXPECT_EQ(compact(c.in), c.out) << c.out;

  struct FloatCase {
    float in;
    std::string out;
  };
  // The same layout limits, with digits chosen for float. 16777217 is 2^24 + 1, which float cannot
  // hold, so the literal is already 16777216 before encoding. 1.4e-45f is the smallest positive
  // float, and the single digit in 1e-45 is enough to identify it.
  const FloatCase floats[] = {
      {0.1f, "0.1"},
      {1.1f, "1.1"},
      {12.5f, "12.5"},
      {100.f, "100"},
      {-0.0f, "0"},
      {16777217.f, "16777216"},
      {1e20f, "100000000000000000000"},
      {1e21f, "1e+21"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-6f, "0.000001"},
      {1e-7f, "1e-7"},
      {1.4e-45f, "1e-45"},
  };
  for (const auto& c : floats) EXPECT_EQ(compact(c.in), c.out) << c.out;
}

TEST(Marshal, NotFiniteFloatsFail) {
  const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double d : bad) {
    EXPECT_FALSE(Marshal(d).has_value());
    // NaN and the infinities survive the cast, so this reaches the float path with the same kind
    // of value.
    EXPECT_FALSE(Marshal(static_cast<float>(d)).has_value());
    Outer o;
    o.Items = std::vector<Inner>{};
    // One bad number deep in a record, map or document has to fail the whole call, not just leave
    // out its member.
    o.Mean = d;
    EXPECT_FALSE(Marshal(o).has_value());
    EXPECT_FALSE(Marshal(std::map<std::string, double>{{"a", d}}).has_value());
    // The library's own dump() would write null here, so a generic document cannot simply be
    // handed to it.
    EXPECT_FALSE(Marshal(nlohmann::json::array({1, d})).has_value());
  }
  auto err = Marshal(std::nan("")).error();
  EXPECT_EQ(err->Error(), "unsupported value: NaN");
}

TEST(Marshal, Times) {
  struct Case {
    Time in;
    std::string out;
  };
  // The three numbers are Unix seconds, nanoseconds and the offset from UTC in seconds. A default
  // Time is the year 1, not 1970. Trailing zeros of the fraction are dropped: 500000000 gives .5
  // and 1000 gives .000001. The offset shifts the clock shown, so 22:13:20Z with 7200 becomes
  // 00:13:20+02:00 on the next day.
  const Case cases[] = {
      {Time{}, R"("0001-01-01T00:00:00Z")"},
      {Time{0, 0, 0}, R"("1970-01-01T00:00:00Z")"},
      {Time{1700000000, 500000000, 0}, R"("2023-11-14T22:13:20.5Z")"},
      {Time{1700000000, 123456789, 0}, R"("2023-11-14T22:13:20.123456789Z")"},
      {Time{1700000000, 1000, 0}, R"("2023-11-14T22:13:20.000001Z")"},
      {Time{1700000000, 0, 7200}, R"("2023-11-15T00:13:20+02:00")"},
      {Time{1700000000, 0, -19800}, R"("2023-11-14T16:43:20-05:30")"},
      {Time{951782400, 0, 0}, R"("2000-02-29T00:00:00Z")"},
      {Time{253402300799, 999999999, 0}, R"("9999-12-31T23:59:59.999999999Z")"},
  };
  for (const auto& c : cases) EXPECT_EQ(compact(c.in), c.out);
  // Years past 9999 have no RFC 3339 form.
  EXPECT_FALSE(Marshal(Time{253402300800, 0, 0}).has_value());
  // In UTC this is still 9999-12-31T23:00:00, but the hour of offset moves the local date into the
  // year 10000. The limit therefore applies to the year as printed.
  EXPECT_FALSE(Marshal(Time{253402297200, 0, 3600}).has_value());
}

// Each member is marked omit-if-empty, including Rec, which is written all the same because a
// record never counts as empty.
struct Omitting {
  std::string S;
  int32_t I{};
  uint64_t U{};
  float F{};
  double D{};
  bool B{};
  List<int> L;
  std::vector<int> V;
  Map<int> M;
  std::map<std::string, int> PM;
  std::optional<int> O;
  std::shared_ptr<Inner> P;
  nlohmann::json G;
  Inner Rec;
  Time T;
  KELVANE_FIELDS(Omitting, KELVANE_FIELD_OMITEMPTY(S, "s"), KELVANE_FIELD_OMITEMPTY(I, "i"),
                 KELVANE_FIELD_OMITEMPTY(U, "u"), KELVANE_FIELD_OMITEMPTY(F, "f"),
                 KELVANE_FIELD_OMITEMPTY(D, "d"), KELVANE_FIELD_OMITEMPTY(B, "b"),
                 KELVANE_FIELD_OMITEMPTY(L, "l"), KELVANE_FIELD_OMITEMPTY(V, "v"),
                 KELVANE_FIELD_OMITEMPTY(M, "m"), KELVANE_FIELD_OMITEMPTY(PM, "pm"),
                 KELVANE_FIELD_OMITEMPTY(O, "o"), KELVANE_FIELD_OMITEMPTY(P, "p"),
                 KELVANE_FIELD_OMITEMPTY(G, "g"), KELVANE_FIELD_OMITEMPTY(Rec, "rec"),
                 KELVANE_FIELD_OMITEMPTY(T, "t"))
};

struct AllOmitted {
  std::string S;
  List<int> L;
  KELVANE_FIELDS(AllOmitted, KELVANE_FIELD_OMITEMPTY(S, "s"), KELVANE_FIELD_OMITEMPTY(L, "l"))
};

TEST(Marshal, OmitEmptyLeavesOutEmptyValuesAndTheZeroTimeButNeverRecords) {
  Omitting e;
  e.L.emplace();  // present but empty counts as empty
  e.M.emplace();
  // Negative zero compares equal to zero, so it is left out like any other zero.
  e.D = -0.0;
  EXPECT_EQ(compact(e), R"({"rec":{"n":0,"s":""}})");

  // Each member now holds something barely beyond empty: a list with a single 0 has a length, and
  // a pointer to a default Inner is not null, so both are written.
  Omitting f;
  f.S = "s";
  f.I = -1;
  f.U = 1;
  f.F = 0.5f;
  f.D = 1e-9;
  f.B = true;
  f.L = std::vector<int>{0};
  f.V = {0};
  f.M = std::map<std::string, int>{{"a", 0}};
  f.PM = {{"b", 0}};
  f.O = 0;  // present, even if zero
  f.P = std::make_shared<Inner>();
  // For a generic value only null is left out, as G was above; an empty object is written as {}.
  f.G = nlohmann::json::object();
  // The zero Time is the year 1, so second 0 of the Unix epoch is a real time and must appear.
  f.T.unixSeconds = 0;
  EXPECT_EQ(compact(f),
            R"({"s":"s","i":-1,"u":1,"f":0.5,"d":1e-9,"b":true,"l":[0],"v":[0],"m":{"a":0},)"
            R"("pm":{"b":0},"o":0,"p":{"n":0,"s":""},"g":{},"rec":{"n":0,"s":""},)"
            R"("t":"1970-01-01T00:00:00Z"})");

  // With every member left out, the braces close on the same line, as for an empty map, also
  // inside a list.
  EXPECT_EQ(marshal(AllOmitted{}), "{}\n");
  EXPECT_EQ(marshal(std::vector<AllOmitted>(1)), "[\n   {}\n]\n");
}

TEST(Marshal, MapKeysInByteOrder) {
  // Bytes are compared, not letters: B is 0x42 and sorts before a at 0x61, aa comes before b, and
  // the accented letter begins with 0xC3 in UTF-8 and so follows all ASCII keys. The empty key is
  // first.
  std::map<std::string, int> m{{"b", 1}, {"B", 2}, {"a", 3}, {"\u00e9", 4}, {"aa", 5}, {"", 6}};
  EXPECT_EQ(marshal(m),
            "{\n   \"\": 6,\n   \"B\": 2,\n   \"a\": 3,\n   \"aa\": 5,\n   \"b\": 1,\n"
            "   \"\u00e9\": 4\n}\n");
  EXPECT_EQ(marshal(std::map<std::string, int>{}), "{}\n");
}

TEST(Marshal, GenericDocuments) {
  // The library's objects are sorted maps, so "a" comes out before "z". The largest uint64_t keeps
  // its exact digits because the library parses it as an unsigned integer, not as a double.
  auto doc = nlohmann::json::parse(R"({"z":[1,-2,1.5,1e21,true,null,"<",{},[]],
                                        "a":{"k":18446744073709551615}})");
  EXPECT_EQ(marshal(doc), R"({
   "a": {
      "k": 18446744073709551615
   },
   "z": [
      1,
      -2,
      1.5,
      1e+21,
      true,
      null,
      "\u003c",
      {},
      []
   ]
}
)");
  // Read back, every number is a double; doubles that are whole print without a fraction.
  auto read = ParseDocument(R"({"n":[100,0.1,-0]})");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(compact(*read), R"({"n":[100,0.1,0]})");

  // Nested inside a record, the document continues the record's indentation.
  struct Holder {
    nlohmann::json Any;
    KELVANE_FIELDS(Holder, KELVANE_FIELD(Any, "any"))
  };
  EXPECT_EQ(marshal(Holder{nlohmann::json::array({1})}), "{\n   \"any\": [\n      1\n   ]\n}\n");
  EXPECT_EQ(marshal(Holder{}), "{\n   \"any\": null\n}\n");
}

TEST(Marshal, DeepGenericDocumentsDoNotExhaustTheStack) {
  nlohmann::json doc = nlohmann::json::array();
  nlohmann::json* leaf = &doc;
  // Each round puts one array inside the innermost, giving 200001 arrays of two characters each.
  // The compact form is used because the indentation would grow with the square of the depth, to
  // more than a hundred gigabytes.
  for (int i = 0; i < 200000; ++i) {
    leaf->push_back(nlohmann::json::array());
    leaf = &(*leaf)[0];
  }
  auto text = MarshalCompact(doc);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->size(), 2u * 200001);
}

struct Node {
  int32_t V{};
  std::shared_ptr<Node> Next;
  KELVANE_FIELDS(Node, KELVANE_FIELD(V, "v"), KELVANE_FIELD(Next, "next"))
};

TEST(Marshal, ACycleFailsInsteadOfRecursingForever) {
  auto n = std::make_shared<Node>();
  n->Next = n;
  auto text = Marshal(*n);
  // The node owns itself through Next, so the ring is opened before the assertions; an ASSERT that
  // returned early would otherwise leave it allocated for good.
  n->Next.reset();
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error()->Error(), "encountered a cycle");
  // The same object twice, side by side, is no cycle.
  struct Pair {
    // Both members point at one node. Cycle detection may therefore count only the objects on the
    // path now being encoded, not every object met so far.
    std::shared_ptr<Node> A, B;
    KELVANE_FIELDS(Pair, KELVANE_FIELD(A, "a"), KELVANE_FIELD(B, "b"))
  };
  auto shared = std::make_shared<Node>(Node{1, nullptr});
  EXPECT_EQ(compact(Pair{shared, shared}), R"({"a":{"v":1,"next":null},"b":{"v":1,"next":null}})");
  // Long chains without a cycle are fine up to the depth limit.
  auto head = std::make_shared<Node>();
  // Each round puts a node in front, so the chain ends up 3001 nodes long with V 2999 at its head.
  for (int i = 0; i < 3000; ++i) head = std::make_shared<Node>(Node{i, head});
  EXPECT_TRUE(MarshalCompact(*head).has_value());
}

// Its MarshalJSON supplies the JSON text in place of a field list, and Name picks the case: an
// error, valid text in a loose layout, text that breaks off, or else the name in quotes. Names are
// not escaped here, so they must need no escaping.
struct Level {
  std::string Name;
  Result<std::string> MarshalJSON() const {
    if (Name == "fail") return Fail(errors::New("no such level"));
    if (Name == "raw") {
      return std::string(R"( { "b" : [1, 2.50, "<x>\")") + "\u2028" + R"("] , "a":{ }, "c":[ ] } )";
    }
    if (Name == "broken") return std::string("{\"a\":");
    return "\"" + Name + "\"";
  }
};

TEST(Marshal, TypesWithTheirOwnForm) {
  EXPECT_EQ(marshal(Level{"debug"}), "\"debug\"\n");
  struct Holder {
    Level L;
    KELVANE_FIELDS(Holder, KELVANE_FIELD_OMITEMPTY(L, "level"))
  };
  EXPECT_EQ(marshal(Holder{{"info"}}), "{\n   \"level\": \"info\"\n}\n");
  // Raw text is laid out again at its depth; literals stay as written; strings get the
  // HTML-safe escapes.
  EXPECT_EQ(marshal(Holder{{"raw"}}), R"({
   "level": {
      "b": [
         1,
         2.50,
         "\u003cx\u003e\"\u2028"
      ],
      "a": {},
      "c": []
   }
}
)");
  // The compact form drops the blanks of the raw text but keeps its key order b, a, c and the
  // literal 2.50, so the text is not passed through a sorted document or a double.
  EXPECT_EQ(compact(Holder{{"raw"}}),
            R"({"level":{"b":[1,2.50,"\u003cx\u003e\"\u2028"],"a":{},"c":[]}})");
  auto failed = Marshal(Holder{{"fail"}});
  ASSERT_FALSE(failed.has_value());
  // The error from MarshalJSON reaches the caller with its text unchanged.
  EXPECT_EQ(failed.error()->Error(), "no such level");
  // The text {"a": ends before its value, so the encoder must check what a type returns instead of
  // copying it.
  EXPECT_FALSE(Marshal(Holder{{"broken"}}).has_value());
}

}  // namespace
}  // namespace kelvane::json
