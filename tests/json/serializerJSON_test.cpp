/*
 * Tests the way from values to indented JSON text: as one string, as a list of blocks, through a
 * writer and into a file. Failures are compared as code strings through code(), where an empty
 * string means success. NaN and infinity serve as the values that cannot be encoded, which shows
 * what an encoding failure leaves behind at the writer. The file tests work in a temporary
 * directory of their own.
 */
#include "json/serializerJSON.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "exception/exception.h"
#include "json/decode.h"
#include "json/deserializerJSON.h"
#include "json/serializerJSON.h"

namespace kelvane::json {
namespace {

struct Text {
  std::string S;
  KELVANE_FIELDS(Text, KELVANE_FIELD(S, "s"))
};

struct Measure {
  std::string Name;
  double Value{};
  KELVANE_FIELDS(Measure, KELVANE_FIELD(Name, "name"), KELVANE_FIELD(Value, "value"))
};

std::string code(const Error& e) {
  if (!e) return "";
  auto* ex = exception::As(e);
  return ex ? ex->GetErrorCode() : "plain: " + e->Error();
}

// Keeps every write apart, and can refuse them.
class recordingWriter final : public utils::Writer {
 public:
  Error Write(std::string_view data) override {
    // The data is recorded before the error is returned, so a refused write shows up in writes
    // too.
    writes.emplace_back(data);
    return fail;
  }
  std::vector<std::string> writes;
  Error fail;
};

TEST(IndentedText, EscapesAndIndents) {
  auto bytes = IndentedText(Text{"<"});
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, "{\n   \"s\": \"\\u003c\"\n}\n");
}

// Cut only between list elements, and only past a MiB: joined, the blocks are the text.
TEST(WriteBlocks, JoinedAreTheWholeText) {
  struct listed {
    std::vector<Measure> Items;
    KELVANE_FIELDS(listed, KELVANE_FIELD(Items, "items"))
  };
  for (size_t n : {size_t{0}, size_t{3}, size_t{60000}}) {
    listed v;
    // 60000 elements make a text of several MiB, while 0 and 3 stay within one block.
    for (size_t i = 0; i < n; ++i) v.Items.push_back({"measure-" + std::to_string(i), 0.5 * i});
    auto whole = IndentedText(v);
    auto blocks = WriteBlocks(v);
    ASSERT_TRUE(whole && blocks) << n;
    std::string joined;
    for (const auto& b : *blocks) {
      joined += b;
      EXPECT_LT(b.size(), (size_t{1} << 20) + 4096) << n;
    }
    EXPECT_TRUE(joined == *whole) << n;
    // A text of 2.5 MiB, for example, divides to 2 and so makes 3 blocks; anything below a MiB,
    // the empty list included, makes 1.
    EXPECT_EQ(blocks->size(), whole->size() / (size_t{1} << 20) + 1) << n;
  }
  auto failed = WriteBlocks(Measure{"m", std::nan("")});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(code(failed.error()), "ErrJSONFailedToSerialize");
}

TEST(IndentedText, FailsOnValuesWithoutJSONForm) {
  auto bytes = IndentedText(Measure{"m", std::nan("")});
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(code(bytes.error()), "ErrJSONFailedToSerialize");
  auto inner = exception::As(bytes.error())->GetInnerError();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Error(), "unsupported value: NaN");
}

TEST(Serialize, WritesTheWholeTextInOneWrite) {
  recordingWriter w;
  std::vector<Measure> list(50, Measure{"cpu", 0.5});
  ASSERT_EQ(code(Serialize(w, list)), "");
  ASSERT_EQ(w.writes.size(), 1u);
  EXPECT_EQ(w.writes[0], *Marshal(list));
  EXPECT_TRUE(w.writes[0].ends_with("\n   }\n]\n"));
}

TEST(Serialize, WritesNothingWhenEncodingFails) {
  recordingWriter w;
  // The first element could be encoded; it must not reach the writer when the second turns out to
  // have no JSON form.
  std::vector<Measure> list{{"a", 1}, {"b", INFINITY}};
  EXPECT_EQ(code(Serialize(w, list)), "ErrJSONFailedToSerialize");
  EXPECT_TRUE(w.writes.empty());
}

TEST(Serialize, ReturnsTheWriteErrorUnchanged) {
  recordingWriter w;
  w.fail = errors::New("disk full");
  // The same error comes back, without a code wrapped around it.
  EXPECT_EQ(Serialize(w, Text{"x"}), w.fail);
}

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvane-json-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  static std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
};

TEST_F(WriteFileTest, CreatesWithReadWriteForAllBeforeTheMask) {
  struct Case {
    mode_t mask;
    mode_t mode;
  };
  for (const Case c : {Case{0, 0666}, Case{022, 0644}, Case{077, 0600}}) {
    std::string path = dir + "/conf-" + std::to_string(c.mask) + ".json";
    // The mask belongs to the whole process, so it is put back right after the call, before an
    // assertion can leave the test. A new file gets 0666 without the masked bits: 022 leaves 0644.
    mode_t old = umask(c.mask);
    Error err = WriteFile(path, Text{"a"});
    umask(old);
    ASSERT_EQ(code(err), "");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << std::oct << c.mask;
    EXPECT_EQ(contents(path), "{\n   \"s\": \"a\"\n}\n");
  }
}

TEST_F(WriteFileTest, TruncatesAnExistingFile) {
  std::string path = dir + "/conf.json";
  // Longer than the new text, so anything left of the old content would show after it.
  std::ofstream(path) << std::string(1000, 'x');
  ASSERT_EQ(code(WriteFile(path, Text{"b"})), "");
  EXPECT_EQ(contents(path), "{\n   \"s\": \"b\"\n}\n");
}

TEST_F(WriteFileTest, Failures) {
  EXPECT_EQ(code(WriteFile("", Text{})), "JSONEmptyFilePath");
  Error err = WriteFile(dir + "/no/such/dir.json", Text{});
  EXPECT_EQ(code(err), "ErrJSONFileCreateError");
  auto inner = exception::As(err)->GetInnerError();
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner->Error().find(std::strerror(ENOENT)), std::string::npos) << inner->Error();
  // A directory cannot be opened for writing and gives the same code as a missing parent; the NaN
  // below has a usable path and fails in encoding instead.
  EXPECT_EQ(code(WriteFile(dir, Text{})), "ErrJSONFileCreateError");
  EXPECT_EQ(code(WriteFile(dir + "/nan.json", Measure{"m", NAN})), "ErrJSONFailedToSerialize");
}

TEST_F(WriteFileTest, WhatIsWrittenReadsBack) {
  std::string path = dir + "/round.json";
  // The text holds the less-than sign escaped, and reading must undo that. The doubles are
  // compared exactly, so the writer has to put down enough digits to restore them.
  std::vector<Measure> list{{"a<b", 0.1}, {"\u00e9", 1e-7}};
  ASSERT_EQ(code(WriteFile(path, list)), "");
  std::vector<Measure> back;
  ASSERT_EQ(code(ReadFile(&back, path)), "");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Name, "a<b");
  EXPECT_EQ(back[0].Value, 0.1);
  EXPECT_EQ(back[1].Name, "\u00e9");
  EXPECT_EQ(back[1].Value, 1e-7);
}

}  // namespace
}  // namespace kelvane::json
