/*
 * Pins down how JSON text becomes C++ values, from parsing through binding to records, containers,
 * numbers and times. Two routes are compared: ParseExact with UnmarshalExact, which the read
 * helper joins and which judges integers by their spelling, and ParseDocument with Unmarshal,
 * where numbers are already doubles and only the value counts. Records declare their keys through
 * the field macros, and most binding tests send text through read and look at both the error
 * string and the target. The later tests call the time and document parsers directly to fix the
 * accepted syntax, the repair of broken text and the depth limit. Tests share types and helpers
 * but no state, so their order does not matter.
 */
#include "json/decode.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane::json {
namespace {

// Serves as a nested record, list element, map value and pointer target, so a partly filled object
// can be told apart by which of its two fields still holds its default.
struct Inner {
  int32_t N{};
  std::string S;
  KELVANE_FIELDS(Inner, KELVANE_FIELD(N, "n"), KELVANE_FIELD(S, "s"))
};

// Holds one field for each kind of target the binder handles. Items and Tags can be absent, while
// Plain and Labels are ordinary containers that can only be empty; the null test depends on that
// difference.
struct Rec {
  std::string Name;
  int32_t Index{};
  double Mean{};
  float Ratio{};
  bool On{};
  Time At;
  Inner Child;
  List<Inner> Items;
  std::vector<int> Plain;
  Map<int> Tags;
  std::map<std::string, std::string> Labels;
  std::optional<int64_t> Maybe;
  std::shared_ptr<Inner> Ref;
  nlohmann::json Any;
  KELVANE_FIELDS(Rec, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Mean, "mean"), KELVANE_FIELD(Ratio, "ratio"),
                 KELVANE_FIELD(On, "on"), KELVANE_FIELD(At, "at"), KELVANE_FIELD(Child, "child"),
                 KELVANE_FIELD(Items, "items"), KELVANE_FIELD(Plain, "plain"),
                 KELVANE_FIELD(Tags, "tags"), KELVANE_FIELD(Labels, "labels"),
                 KELVANE_FIELD(Maybe, "maybe"), KELVANE_FIELD(Ref, "ref"),
                 KELVANE_FIELD(Any, "any"))
};

// Parses with integer literals kept and binds; the error text, empty on success.
template <class T>
std::string read(std::string_view text, T& target) {
  // The "parse: " prefix keeps a syntax failure distinct from a binding failure, so a test that
  // compares the whole message also proves which stage refused the text.
  auto doc = ParseExact(text);
  if (!doc) return "parse: " + doc.error()->Error();
  // The target is bound in place and never reset here, so whatever the caller stored beforehand
  // shows which fields the document left alone.
  Error err = UnmarshalExact(*doc, target);
  return err ? err->Error() : "";
}

TEST(Unmarshal, FillsEveryKindOfField) {
  Rec r;
  ASSERT_EQ(read(R"({"name":"x","index":-7,"mean":0.25,"ratio":0.1,"on":true,
                     "at":"2023-11-14T22:13:20.5Z","child":{"n":1,"s":"a"},
                     "items":[{"n":2},{"s":"c"}],"plain":[1,2],"tags":{"b":2,"a":1},
                     "labels":{"k":"v"},"maybe":5,"ref":{"n":3},"any":{"x":[1,"y",null]}})",
                 r),
            "");
  EXPECT_EQ(r.Name, "x");
  EXPECT_EQ(r.Index, -7);
  EXPECT_EQ(r.Mean, 0.25);
  // The literal 0.1 has no exact binary form, so the expected value must be the float 0.1f;
  // comparing with the double 0.1 would fail.
  EXPECT_EQ(r.Ratio, 0.1f);
  EXPECT_TRUE(r.On);
  // Time lists seconds since 1970, nanoseconds and the offset in seconds: the .5 fraction becomes
  // 500000000 and Z gives offset 0.
  EXPECT_EQ(r.At, (Time{1700000000, 500000000, 0}));
  EXPECT_EQ(r.Child.N, 1);
  EXPECT_EQ(r.Child.S, "a");
  ASSERT_TRUE(r.Items.has_value());
  ASSERT_EQ(r.Items->size(), 2u);
  // The first item omits "s" and the second omits "n", so list elements need not name every field.
  EXPECT_EQ(r.Items->at(0).N, 2);
  EXPECT_EQ(r.Items->at(1).S, "c");
  EXPECT_EQ(r.Plain, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.Tags, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(r.Labels.at("k"), "v");
  EXPECT_EQ(r.Maybe, 5);
  ASSERT_NE(r.Ref, nullptr);
  EXPECT_EQ(r.Ref->N, 3);
  // The JSON library compares integers and floats by value, so this equality would hold for 1 as
  // well as 1.0. That the number is stored as a double is checked in
  // GenericTargetsHoldNumbersAsDoubles.
  EXPECT_EQ(r.Any, nlohmann::json::parse(R"({"x":[1.0,"y",null]})"));
}

TEST(Unmarshal, MatchesKeysExactlyFirstThenIgnoringCase) {
  struct Case {
    std::string text;
    std::string name;
  };
  const Case cases[] = {
      {R"({"name":"exact"})", "exact"},
      {R"({"NAME":"upper"})", "upper"},
      {R"({"nAmE":"mixed"})", "mixed"},
      // The exact key wins over one differing in case, whichever comes first.
      {R"({"Name":"fold","name":"exact"})", "exact"},
      {R"({"name":"exact","nAME":"fold"})", "exact"},
      // Unknown keys, near misses included, are ignored.
      {R"({"names":"x","nam":"y","other":{"deep":[1]}})", "unchanged"},
  };
  for (const auto& c : cases) {
    Rec r;
    // A preset value separates a key that was ignored from one that was bound to an empty string.
    r.Name = "unchanged";
    EXPECT_EQ(read(c.text, r), "") << c.text;
    EXPECT_EQ(r.Name, c.name) << c.text;
  }
}

// Members are visited in sorted order, where "Name" comes before "name": only a field keyed
// with the capital shows whether a later key differing in case overwrites the exact one.
TEST(Unmarshal, ExactKeyWinsWhicheverOrderTheMembersAppearIn) {
  struct Keyed {
    std::string Name;
    KELVANE_FIELDS(Keyed, KELVANE_FIELD(Name, "Name"))
  };
  for (const char* text :
       {R"({"Name":"exact","name":"fold"})", R"({"name":"fold","Name":"exact"})"}) {
    Keyed k;
    EXPECT_EQ(read(text, k), "") << text;
    EXPECT_EQ(k.Name, "exact") << text;
  }
}

TEST(Unmarshal, CaseFoldingIsASCIIOnly) {
  struct Accented {
    std::string V;
    // The key mixes an ASCII letter with accented ones, so one key tests both sides of the folding
    // rule.
    KELVANE_FIELDS(Accented, KELVANE_FIELD(V, "\u00e9t\u00e9"))
  };
  Accented a;
  // Here the accented letters are capitals too. Only the T folds to t, the accented bytes differ,
  // and the key is ignored as unknown, leaving V empty without an error.
  EXPECT_EQ(read("{\"\u00c9T\u00c9\":\"x\"}", a), "");
  EXPECT_EQ(a.V, "");
  // Only the ASCII T differs from the declared key this time, so it matches.
  EXPECT_EQ(read("{\"\u00e9T\u00e9\":\"y\"}", a), "");
  EXPECT_EQ(a.V, "y");
}

TEST(Unmarshal, NullLeavesPlainValuesAndMakesReferencesAbsent) {
  Rec r;
  // Every field starts with something other than its default; otherwise a value that null kept and
  // one that null cleared would look the same.
  r.Name = "n";
  r.Index = 3;
  r.Mean = 1.5;
  r.Ratio = 2.5f;
  r.On = true;
  r.At = Time{5, 6, 0};
  r.Child = {1, "c"};
  r.Items = std::vector<Inner>{{}};
  r.Plain = {1};
  r.Tags = std::map<std::string, int>{{"a", 1}};
  r.Labels = {{"k", "v"}};
  r.Maybe = 4;
  r.Ref = std::make_shared<Inner>();
  r.Any = 1;
  ASSERT_EQ(read(R"({"name":null,"index":null,"mean":null,"ratio":null,"on":null,"at":null,
                     "child":null,"items":null,"plain":null,"tags":null,"labels":null,
                     "maybe":null,"ref":null,"any":null})",
                 r),
            "");
  EXPECT_EQ(r.Name, "n");
  EXPECT_EQ(r.Index, 3);
  EXPECT_EQ(r.Mean, 1.5);
  EXPECT_EQ(r.Ratio, 2.5f);
  EXPECT_TRUE(r.On);
  EXPECT_EQ(r.At, (Time{5, 6, 0}));
  EXPECT_EQ(r.Child.S, "c");
  EXPECT_FALSE(r.Items.has_value());
  // Null empties a plain vector or map even though it cannot be absent, unlike strings, numbers,
  // times and nested records, which keep what they had.
  EXPECT_TRUE(r.Plain.empty());
  EXPECT_FALSE(r.Tags.has_value());
  EXPECT_TRUE(r.Labels.empty());
  EXPECT_FALSE(r.Maybe.has_value());
  EXPECT_EQ(r.Ref, nullptr);
  EXPECT_TRUE(r.Any.is_null());

  // A whole null document leaves a record as it was.
  EXPECT_EQ(read("null", r), "");
  EXPECT_EQ(r.Name, "n");
}

// One row of an integer table. The value is compared only when ok is true, so refused literals
// carry a dummy 0.
template <class T>
struct IntCase {
  std::string literal;
  bool ok;
  T value;
};

// Callers must name T explicitly, because it cannot be deduced from nested braces. Each row binds
// into a fresh zero, and the error text is printed when the outcome differs from ok.
template <class T>
void checkIntegers(std::initializer_list<IntCase<T>> cases) {
  for (const auto& c : cases) {
    T v{};
    std::string err = read(c.literal, v);
    EXPECT_EQ(err.empty(), c.ok) << c.literal << ": " << err;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.literal;
    }
  }
}

TEST(Unmarshal, IntegersNeedIntegralLiteralsWithinRange) {
  // On the exact route the spelling decides: 1.0 and 1e2 are whole numbers yet are refused,
  // because a fraction or exponent makes them non-integer literals. The minimum is written as
  // -2147483647 - 1 because 2147483648 alone does not fit an int.
  checkIntegers<int32_t>({{"0", true, 0},
                          {"-0", true, 0},
                          {"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1},
                          {"2147483648", false, 0},
                          {"3000000000", false, 0},
                          {"-2147483649", false, 0},
                          {"1.0", false, 0},
                          {"1e2", false, 0},
                          {"1.5", false, 0},
                          {"\"1\"", false, 0},
                          {"true", false, 0},
                          {"[1]", false, 0}});
  checkIntegers<uint32_t>(
      {{"4294967295", true, 4294967295u}, {"4294967296", false, 0}, {"-1", false, 0}});
  // The limits and their neighbours one step outside must be told apart exactly. A detour through
  // double would merge them, since 9223372036854775807 and 9223372036854775808 both round to 2^63.
  checkIntegers<int64_t>({{"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
                          {"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
                          {"9223372036854775808", false, 0},
                          {"-9223372036854775809", false, 0}});
  checkIntegers<uint64_t>({{"18446744073709551615", true, std::numeric_limits<uint64_t>::max()},
                           {"18446744073709551616", false, 0},
                           {"-1", false, 0}});
  checkIntegers<int>({{"12", true, 12}, {"12.0", false, 0}});
}

TEST(Unmarshal, DocumentsOfDoublesFillIntegersWithWholeValuesInRange) {
  struct Case {
    std::string literal;
    bool ok;
    int64_t value;
  };
  // The parsed document holds doubles, so the spelling is gone: 1.0 gives 1 and 1e2 gives 100.
  // What is still refused is a fraction, a value outside the range or a string.
  const Case int32s[] = {
      {"1", true, 1},
      {"1.0", true, 1},
      {"1e2", true, 100},
      {"-0", true, 0},
      {"-2147483648", true, -2147483648LL},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},
      {"1.5", false, 0},
      {"3000000000", false, 0},
      {"\"1\"", false, 0},
  };
  for (const auto& c : int32s) {
    auto doc = ParseDocument(c.literal);
    ASSERT_TRUE(doc.has_value()) << c.literal;
    int32_t v = 0;
    Error err = Unmarshal(*doc, v);
    EXPECT_EQ(err == nullptr, c.ok) << c.literal;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.literal;
    }
  }
  // The target is taken by value, and the argument serves only to select the integer type. A
  // literal that does not parse also yields false.
  auto fits = [](std::string_view literal, auto target) {
    auto doc = ParseDocument(literal);
    return doc && Unmarshal(*doc, target) == nullptr;
  };
  EXPECT_FALSE(fits("-1", uint32_t{}));
  EXPECT_TRUE(fits("4294967295", uint32_t{}));
  EXPECT_FALSE(fits("4294967296", uint32_t{}));
  // The lower limit is -2^63, a power of two that a double holds exactly, so it is accepted while
  // the upper limit below is not.
  EXPECT_TRUE(fits("-9223372036854775808", int64_t{}));
  EXPECT_FALSE(fits("9223372036854775807", int64_t{}));  // 2^63 as a double
  // This is 2^64 - 2048, the largest double below 2^64, and so the largest value a uint64_t can
  // receive on this route.
  EXPECT_TRUE(fits("18446744073709549568", uint64_t{}));
  EXPECT_FALSE(fits("18446744073709551615", uint64_t{}));  // 2^64 as a double

  // The same conversion has to work below the top level: in a record field, in a nested record and
  // inside an optional.
  Rec r;
  auto doc = ParseDocument(R"({"index":7,"child":{"n":2},"maybe":-3})");
  ASSERT_TRUE(doc.has_value());
  ASSERT_EQ(Unmarshal(*doc, r), nullptr);
  EXPECT_EQ(r.Index, 7);
  EXPECT_EQ(r.Child.N, 2);
  EXPECT_EQ(r.Maybe, -3);
}

TEST(Unmarshal, FloatsTakeAnyNumberThatFits) {
  struct Case {
    std::string literal;
    bool ok;
    double value;
  };
  // The literal -1e-45 lies nearer to the smallest subnormal float, about 1.4e-45 in size, than to
  // zero, so it must arrive as that subnormal and not be refused or flushed to zero.
  const Case floats[] = {
      {"0.1", true, 0.1f},
      {"5", true, 5},
      {"-1e-45", true, -1e-45f},
      // Up to FLT_MAX plus half a step the value rounds down to FLT_MAX; from there it is out.
      {"3.4028235e38", true, 3.4028235e38f},
      {"3.40282356e38", true, 3.4028235e38f},
      {"3.4028236e38", false, 0},
      {"3.5e38", false, 0},
      {"1e39", false, 0},
      {"\"1\"", false, 0},
      {"false", false, 0},
      {"{}", false, 0},
  };
  for (const auto& c : floats) {
    float f = 0;
    std::string err = read(c.literal, f);
    EXPECT_EQ(err.empty(), c.ok) << c.literal << ": " << err;
    if (c.ok) {
      EXPECT_EQ(f, static_cast<float>(c.value)) << c.literal;
    }
  }
  // A double may lose precision but not overflow: 18446744073709551615 is accepted and rounds to
  // 2^64, while 1e400 is beyond the largest double and must give an error.
  const Case doubles[] = {
      {"0.1", true, 0.1},
      {"18446744073709551615", true, 18446744073709551615.0},
      {"-9223372036854775808", true, -9223372036854775808.0},
      {"1e308", true, 1e308},
      {"1e400", false, 0},
      {"\"x\"", false, 0},
  };
  for (const auto& c : doubles) {
    double d = 0;
    std::string err = read(c.literal, d);
    EXPECT_EQ(err.empty(), c.ok) << c.literal << ": " << err;
    if (c.ok) {
      EXPECT_EQ(d, c.value) << c.literal;
    }
  }
}

TEST(Unmarshal, WrongKindsFailTheCall) {
  // Nothing is coerced between kinds: "5" is no number, 1 is no boolean, and an object is no list.
  // The last three rows put the wrong kind at the top level, where a record is expected.
  const std::string cases[] = {
      R"({"name":5})",
      R"({"name":true})",
      R"({"index":"5"})",
      R"({"on":"true"})",
      R"({"on":1})",
      R"({"child":[1]})",
      R"({"child":"x"})",
      R"({"items":{}})",
      R"({"items":[1]})",
      R"({"plain":{"a":1}})",
      R"({"tags":[]})",
      R"({"tags":{"a":"1"}})",
      R"({"labels":{"a":1}})",
      R"({"maybe":"1"})",
      R"({"ref":5})",
      R"({"at":5})",
      R"({"at":"yesterday"})",
      R"([1])",
      R"("rec")",
      R"(5)",
  };
  for (const auto& c : cases) {
    Rec r;
    // Only the presence of an error is required here; the exact wording is fixed by the three
    // comparisons after the loop.
    EXPECT_NE(read(c, r), "") << c;
  }
  Rec r;
  EXPECT_EQ(read(R"({"name":"ok","index":"5"})", r),
            "cannot unmarshal string into field \"index\" of type int32");
  // The message names the innermost field, "n", and not the path child.n. For a top-level mismatch
  // there is no field to name, so the next message speaks of a value of type record.
  EXPECT_EQ(read(R"({"child":{"n":1.5}})", r),
            "cannot unmarshal number 1.5 (not an integer literal) into field \"n\" of type int32");
  EXPECT_EQ(read("[1]", r), "cannot unmarshal array into value of type record");
}

TEST(Unmarshal, GenericTargetsHoldNumbersAsDoubles) {
  nlohmann::json doc;
  ASSERT_EQ(read(R"({"a":1,"b":[-2,{"c":18446744073709551615}],"d":"s","e":true,"f":null})", doc),
            "");
  // The parser used by read keeps integer literals, so the change to double happens while binding
  // into the generic value, at every depth.
  EXPECT_TRUE(doc["a"].is_number_float());
  EXPECT_TRUE(doc["b"][0].is_number_float());
  EXPECT_EQ(doc["b"][0].get<double>(), -2.0);
  EXPECT_TRUE(doc["b"][1]["c"].is_number_float());
  EXPECT_EQ(doc["d"], "s");
  EXPECT_EQ(doc["e"], true);
  EXPECT_TRUE(doc["f"].is_null());

  std::map<std::string, nlohmann::json> generic{{"kept", "old"}};
  ASSERT_EQ(read(R"({"n":7,"l":[1]})", generic), "");
  EXPECT_TRUE(generic.at("n").is_number_float());
  EXPECT_TRUE(generic.at("l")[0].is_number_float());
  EXPECT_EQ(generic.at("kept"), "old");  // entries already there stay

  // On this route the numbers are doubles as soon as the text is parsed, before any binding.
  auto parsed = ParseDocument(R"([1, 2.5, -3])");
  ASSERT_TRUE(parsed.has_value());
  for (const auto& n : *parsed) EXPECT_TRUE(n.is_number_float()) << n;
}

TEST(Unmarshal, MapsDecodeEachValueAndReplaceReadKeys) {
  // The old entry for "a" has N set to 1 and the new text omits "n", so merging would leave 1
  // where replacing gives 0. The key "keep" is missing from the text and must survive.
  std::map<std::string, Inner> m{{"a", {1, "old"}}, {"keep", {9, ""}}};
  ASSERT_EQ(read(R"({"a":{"s":"new"},"b":{"n":2}})", m), "");
  EXPECT_EQ(m.at("a").N, 0);  // a fresh value, not merged into the old one
  EXPECT_EQ(m.at("a").S, "new");
  EXPECT_EQ(m.at("b").N, 2);
  EXPECT_EQ(m.at("keep").N, 9);
}

TEST(Unmarshal, OptionalAndSharedTargetsAreCreatedWhenNeeded) {
  // The pointer starts null, so binding an object has to allocate the record first.
  std::shared_ptr<Inner> p;
  ASSERT_EQ(read(R"({"n":4})", p), "");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->N, 4);
  std::optional<std::vector<int>> l;
  // An empty array makes the list present with no elements, which differs from null, where the
  // optional ends up without a value.
  ASSERT_EQ(read("[]", l), "");
  ASSERT_TRUE(l.has_value());
  EXPECT_TRUE(l->empty());
}

// Stands in for a type that decodes itself. It records the raw JSON it was handed, quotes
// included, and refuses one particular string so that error passing can be tested.
struct Level {
  std::string seen;
  Error UnmarshalJSON(std::string_view raw) {
    seen = raw;
    if (raw == "\"bad\"") return errors::New("unknown level");
    return nullptr;
  }
};

TEST(Unmarshal, TypesWithTheirOwnFormGetTheRawText) {
  struct Holder {
    Level L;
    std::optional<Level> O;
    KELVANE_FIELDS(Holder, KELVANE_FIELD(L, "level"), KELVANE_FIELD(O, "opt"))
  };
  struct Case {
    std::string text;
    std::string raw;
  };
  // The raw text keeps its JSON form, so a string arrives with its quotes. Null is handed over as
  // well instead of being skipped as it is for plain fields.
  const Case cases[] = {
      {R"({"level":"debug"})", R"("debug")"},
      {R"({"level":5})", "5"},
      {R"({"level":null})", "null"},
      {R"({"level":{"a":[true]}})", R"({"a":[true]})"},
  };
  for (const auto& c : cases) {
    Holder h;
    EXPECT_EQ(read(c.text, h), "") << c.text;
    EXPECT_EQ(h.L.seen, c.raw) << c.text;
  }
  Holder h;
  // The type's own error comes back unchanged, with no field name added.
  EXPECT_EQ(read(R"({"level":"bad"})", h), "unknown level");
  // The optional is filled first so that null has something to clear. Null is consumed by the
  // optional itself and makes it absent, whereas the bare Level above received it as text.
  h.O.emplace();
  EXPECT_EQ(read(R"({"opt":null})", h), "");
  EXPECT_FALSE(h.O.has_value());
}

TEST(Unmarshal, TimesReadStrictRFC3339) {
  struct Case {
    std::string text;
    bool ok;
    Time value;
  };
  // Seconds count in UTC and the offset is stored beside them: 12:00 at +02:00 is 10:00 UTC,
  // second 1709200800, with offset 7200. Digits past the ninth are cut off, so .1234567891 gives
  // 123456789 nanoseconds. The refused rows include a leap day in 2023, second 60, lower-case t
  // and z, a comma fraction and an offset without its colon.
  const Case cases[] = {
      {"0001-01-01T00:00:00Z", true, Time{}},
      {"1970-01-01T00:00:00Z", true, Time{0, 0, 0}},
      {"2024-02-29T12:00:00.5+02:00", true, Time{1709200800, 500000000, 7200}},
      {"2023-11-14T16:43:20-05:30", true, Time{1700000000, 0, -19800}},
      {"2023-11-14T22:13:20.1234567891Z", true, Time{1700000000, 123456789, 0}},
      {"2023-11-14T22:13:20.000001Z", true, Time{1700000000, 1000, 0}},
      {"2023-02-29T00:00:00Z", false, {}},
      {"2023-13-01T00:00:00Z", false, {}},
      {"2023-01-01T24:00:00Z", false, {}},
      {"2023-01-01T00:60:00Z", false, {}},
      {"2023-01-01T00:00:60Z", false, {}},
      {"2023-01-01 00:00:00Z", false, {}},
      {"2023-01-01t00:00:00Z", false, {}},
      {"2023-01-01T0:00:00Z", false, {}},
      {"2023-01-01T00:00:00", false, {}},
      {"2023-01-01T00:00:00z", false, {}},
      {"2023-01-01T00:00:00,5Z", false, {}},
      {"2023-01-01T00:00:00.Z", false, {}},
      {"2023-01-01T00:00:00+24:00", false, {}},
      {"2023-01-01T00:00:00+01:60", false, {}},
      {"2023-01-01T00:00:00+0100", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    auto t = ParseRFC3339(c.text);
    EXPECT_EQ(t.has_value(), c.ok) << c.text;
    // The extra test of t avoids reading an absent value after the expectation above has already
    // failed.
    if (c.ok && t) {
      EXPECT_EQ(*t, c.value) << c.text;
    }
  }
  // Read and written back, a time keeps its offset and its trimmed fraction.
  for (std::string s : {"2024-02-29T12:00:00.5+02:00", "0001-01-01T00:00:00Z",
                        "2023-11-14T16:43:20.000001-05:30"}) {
    auto t = ParseRFC3339(s);
    ASSERT_TRUE(t.has_value()) << s;
    EXPECT_EQ(t->RFC3339(), s);
  }
}

TEST(ParseDocument, TakesOneDocumentWithWhiteSpaceAround) {
  EXPECT_TRUE(ParseDocument(" \t\r\n{\"a\":[]} \n").has_value());
  // Covers empty input, a second document, trailing text, a trailing comma, a leading zero and
  // unclosed braces. The string row contains a real tab character, which JSON allows only in
  // escaped form.
  const std::string bad[] = {"",   " ",   "{} {}",    "{} x",     "[1,]", "{\"a\" 1}",
                             "01", "nul", "\"a\tb\"", "{\"a\":1", "'a'"};
  for (const auto& b : bad) EXPECT_FALSE(ParseDocument(b).has_value()) << b;
}

TEST(ParseDocument, ReadsInvalidUTF8AsReplacementCharacters) {
  // The key has a valid escape followed by a stray 0xFF byte. The value has 0xC3 without its
  // continuation byte, then 0xE2 0x82 cut short before z.
  auto doc = ParseDocument("{\"k\\u00e9\xff\":\"a\xC3\xE2\x82z\"}");
  ASSERT_TRUE(doc.has_value()) << doc.error()->Error();
  EXPECT_EQ(doc->begin().key(), "k\u00e9\xEF\xBF\xBD");
  // Each bad byte gets its own replacement character: one for 0xC3 and two for the cut sequence
  // 0xE2 0x82, three in all. The z after them is kept.
  EXPECT_EQ(doc->begin().value(), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz");
}

TEST(ParseDocument, ReadsLoneSurrogateEscapesAsReplacementCharacters) {
  struct Case {
    std::string text;
    std::string value;
  };
  // A high half directly followed by a low half forms one character; any other half becomes
  // U+FFFD. With two highs and then a low, the first is replaced and the second still pairs. The
  // row with an escaped quote checks that the quote does not end the string and that the lone half
  // in the next string is still found.
  const Case cases[] = {
      {R"("\ud834\udd1e")", "\U0001D11E"},
      {R"("\uD834\uDD1E")", "\U0001D11E"},
      {R"("a\ud834b")", "a\uFFFDb"},
      {R"("\udd1e")", "\uFFFD"},
      {R"("\ud834\ud834\udd1e")", "\uFFFD\U0001D11E"},
      {R"("\ud834\n")", "\uFFFD\n"},
      {R"("\\ud834")", "\\ud834"},  // an escaped backslash, then plain text
      {R"(["\"", "\udc00"])", "\uFFFD"},
      // The ends of both halves' ranges pair as any other.
      {R"("\udbff\udfff")", "\U0010FFFF"},
      {R"("\ud800\udc00")", "\U00010000"},
      {R"("\udbff")", "\uFFFD"},
      {R"("\udfff\udbff")", "\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    auto doc = ParseDocument(c.text);
    ASSERT_TRUE(doc.has_value()) << c.text << ": " << doc.error()->Error();
    // One row is an array, and its last element holds the replaced character; the other rows are
    // bare strings.
    const auto& v = doc->is_array() ? doc->back() : *doc;
    EXPECT_EQ(v.get<std::string>(), c.value) << c.text;
  }
}

TEST(ParseDocument, RefusesNestingPastTenThousandLevels) {
  auto nested = [](int depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  EXPECT_TRUE(ParseDocument(nested(100, '[', ']')).has_value());
  // The limit is inclusive: 10000 open brackets are accepted and 10001 are refused.
  EXPECT_TRUE(ParseDocument(nested(10000, '[', ']')).has_value());
  auto deep = ParseDocument(nested(10001, '[', ']'));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error()->Error(), "exceeded max depth");
  // Objects count toward the depth just as arrays do: 10001 nested objects around the number 1 are
  // refused too.
  std::string objects;
  for (int i = 0; i < 10001; ++i) objects += "{\"a\":";
  objects += "1" + std::string(10001, '}');
  EXPECT_FALSE(ParseDocument(objects).has_value());
  // Within the limit, binding a deep document into a generic value is no recursion either.
  nlohmann::json generic;
  EXPECT_EQ(read(nested(10000, '[', ']'), generic), "");
}

}  // namespace
}  // namespace kelvane::json
