/*
 * Tests how JSON text becomes values through ReadString, Deserialize and ReadFile, and which error
 * code comes back when it does not. Codes are compared as strings through code(), where an empty
 * string means success, and innerOf() digs out the cause inside a coded error. Hand-made readers
 * feed Deserialize in small pieces, fail at a chosen point or run without end, so the tests can
 * also see how much input was consumed. The file tests work in a temporary directory of their own.
 */
#include "json/deserializerJSON.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "exception/exception.h"
#include "json/decode.h"
#include "json/deserializerJSON.h"
#include "json/serializerJSON.h"

namespace kelvane::json {
namespace {

struct Rec {
  int32_t Index{};
  std::string S;
  KELVANE_FIELDS(Rec, KELVANE_FIELD(Index, "index"), KELVANE_FIELD(S, "s"))
};

// The code of a coded error, "plain: text" for any other error, "" for none.
std::string code(const Error& e) {
  if (!e) return "";
  auto* ex = exception::As(e);
  return ex ? ex->GetErrorCode() : "plain: " + e->Error();
}

Error innerOf(const Error& e) {
  auto* ex = exception::As(e);
  return ex ? ex->GetInnerError() : nullptr;
}

// Hands out its text a few bytes at a time and can fail once the text is used up.
class trickleReader final : public utils::Reader {
 public:
  explicit trickleReader(std::string text, size_t chunk = 1, Error failAtEnd = nullptr)
      : text_(std::move(text)), chunk_(chunk), failAtEnd_(std::move(failAtEnd)) {}
  // The error comes only once the text is used up; without one, the exhausted reader returns 0,
  // which stands for the end of the input. With chunk 1, a text of 11 bytes takes 11 successful
  // reads before the twelfth fails.
  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ == text_.size() && failAtEnd_) return Fail(failAtEnd_);
    size_t k = std::min({n, chunk_, text_.size() - pos_});
    std::memcpy(buf, text_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  std::string rest() const { return text_.substr(pos_); }

 private:
  std::string text_;
  size_t chunk_;
  Error failAtEnd_;
  size_t pos_ = 0;
};

TEST(ReadString, CodesAndResults) {
  struct Case {
    std::string text;
    std::string code;
    int32_t index;  // the field afterwards, when it succeeds
  };
  // An empty text has a code of its own. Blanks alone or a closing bracket in first place mean
  // that no value begins, which is JSONInvalidStream; once a value or some other character begins,
  // a fault is JSONFailedToDeserialize.
  const Case cases[] = {
      {"", "JSONBlankString", 0},
      {" ", "JSONInvalidStream", 0},
      {"\n\t\r ", "JSONInvalidStream", 0},
      {"]", "JSONInvalidStream", 0},
      {"}", "JSONInvalidStream", 0},
      {"  }{\"index\":1}", "JSONInvalidStream", 0},
      {"[1]", "JSONFailedToDeserialize", 0},
      {"{\"index\":", "JSONFailedToDeserialize", 0},
      {"{\"index\":1.5}", "JSONFailedToDeserialize", 0},
      {"{\"index\" 1}", "JSONFailedToDeserialize", 0},
      {"x", "JSONFailedToDeserialize", 0},
      {",", "JSONFailedToDeserialize", 0},
      {"tru", "JSONFailedToDeserialize", 0},
      {"{\"index\":1}", "", 1},
      {" \n{\"INDEX\":2} ", "", 2},
      // Only the first value is read; what follows it is never looked at.
      {"{\"index\":3}{\"index\":4}", "", 3},
      {"{\"index\":5} trailing garbage ]", "", 5},
      {"{\"s\":\"}]\\\"{\",\"index\":6}{", "", 6},
      {"null", "", 0},
  };
  for (const auto& c : cases) {
    Rec r;
    Error err = ReadString(&r, c.text);
    EXPECT_EQ(code(err), c.code) << c.text;
    if (c.code.empty()) {
      EXPECT_EQ(r.Index, c.index) << c.text;
    }
    if (c.code == "JSONFailedToDeserialize") {
      EXPECT_NE(innerOf(err), nullptr) << c.text;
    }
  }
}

// The order shows in the blank text: with a real target it is JSONInvalidStream, but here the
// absent target is reported first. Only the empty text is noticed before the target.
TEST(ReadString, ChecksTextBeforeTarget) {
  Rec* none = nullptr;
  EXPECT_EQ(code(ReadString(none, "")), "JSONBlankString");
  EXPECT_EQ(code(ReadString(none, " ")), "JSONNotAPointerOrNil");
  EXPECT_EQ(code(ReadString(Target{}, "{}")), "JSONNotAPointerOrNil");
  EXPECT_EQ(code(ReadString(nullptr, "{}")), "JSONNotAPointerOrNil");
}

// Numbers without a fraction still arrive as floating point in untyped targets, at the top of a
// map as well as deep inside a document.
TEST(ReadString, FillsGenericTargets) {
  nlohmann::json doc;
  ASSERT_EQ(code(ReadString(&doc, R"({"a":[1,{"b":2}]})")), "");
  EXPECT_TRUE(doc["a"][0].is_number_float());
  EXPECT_TRUE(doc["a"][1]["b"].is_number_float());
  std::map<std::string, nlohmann::json> m;
  ASSERT_EQ(code(ReadString(&m, R"({"x":3})")), "");
  EXPECT_TRUE(m.at("x").is_number_float());
}

TEST(Deserialize, NestingDepthIsBounded) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  for (int depth : {100, 10000}) {
    nlohmann::json doc;
    EXPECT_EQ(code(ReadString(&doc, nested(depth))), "") << depth;
  }
  nlohmann::json doc;
  // 10000 levels are accepted and one more is refused, so the limit itself is still allowed.
  Error err = ReadString(&doc, nested(10001));
  EXPECT_EQ(code(err), "JSONFailedToDeserialize");
  ASSERT_NE(innerOf(err), nullptr);
  EXPECT_EQ(innerOf(err)->Error(), "exceeded max depth");
  // Objects count the same as lists; brackets inside strings do not count.
  std::string objects;
  for (int i = 0; i < 10001; ++i) objects += "{\"a\":";
  objects += "1" + std::string(10001, '}');
  EXPECT_EQ(code(ReadString(&doc, objects)), "JSONFailedToDeserialize");
  EXPECT_EQ(code(ReadString(&doc, "[\"" + std::string(20000, '[') + "\"]")), "");
}

// An endless stream of "[": reading must stop at the depth limit, not at the end of memory.
class endlessOpenings final : public utils::Reader {
 public:
  Result<size_t> Read(char* buf, size_t n) override {
    std::memset(buf, '[', n);
    served += n;
    return n;
  }
  size_t served = 0;
};

TEST(Deserialize, StopsReadingAtTheDepthLimit) {
  endlessOpenings in;
  nlohmann::json doc;
  EXPECT_EQ(code(Deserialize(&doc, in)), "JSONFailedToDeserialize");
  // The 10001st bracket breaks the limit; 20000 leaves room for what a buffered read takes in
  // beyond it.
  EXPECT_LT(in.served, 20000u);
}

TEST(Deserialize, ReadsOneValueAndLeavesTheRest) {
  // Single-byte reads let rest() show exactly where decoding stopped. The brace inside the string
  // a} must not be taken for the end of the object.
  trickleReader in(" {\"index\":1,\"s\":\"a}\"}\n{\"index\":2} [3] 4 \"five\"");
  Rec r;
  ASSERT_EQ(code(Deserialize(&r, in)), "");
  EXPECT_EQ(r.Index, 1);
  EXPECT_EQ(r.S, "a}");
  EXPECT_EQ(in.rest(), "\n{\"index\":2} [3] 4 \"five\"");
  ASSERT_EQ(code(Deserialize(&r, in)), "");
  EXPECT_EQ(r.Index, 2);
  std::vector<int> list;
  ASSERT_EQ(code(Deserialize(&list, in)), "");
  EXPECT_EQ(list, std::vector<int>{3});
  // A number has no closing mark, so its end shows only at the blank behind it. Taking that blank
  // does no harm, as blanks before the next value are skipped.
  int n = 0;
  ASSERT_EQ(code(Deserialize(&n, in)), "");
  EXPECT_EQ(n, 4);
  std::string s;
  ASSERT_EQ(code(Deserialize(&s, in)), "");
  EXPECT_EQ(s, "five");
  EXPECT_EQ(code(Deserialize(&s, in)), "JSONInvalidStream");  // nothing left
}

// The first value is 100008 bytes long, so with full reads of 4096 the 25th ends 2392 bytes into
// the second value. Those extra bytes must not disturb the first.
TEST(Deserialize, LargeChunksStillYieldTheFirstValue) {
  std::string big = "{\"s\":\"" + std::string(100000, 'x') + "\"}";
  trickleReader in(big + big, 4096);
  Rec r;
  ASSERT_EQ(code(Deserialize(&r, in)), "");
  EXPECT_EQ(r.S.size(), 100000u);
}

// A failing stream is reported by how far decoding got: before a value begins it is
// JSONInvalidStream, inside one JSONFailedToDeserialize with the reader's own error as the cause.
TEST(Deserialize, ReadErrors) {
  Error broken = errors::New("broken pipe");
  Rec r;
  trickleReader none("", 1, broken);
  EXPECT_EQ(code(Deserialize(&r, none)), "JSONInvalidStream");
  trickleReader blank("  ", 1, broken);
  EXPECT_EQ(code(Deserialize(&r, blank)), "JSONInvalidStream");
  trickleReader midValue("{\"index\":", 1, broken);
  Error err = Deserialize(&r, midValue);
  EXPECT_EQ(code(err), "JSONFailedToDeserialize");
  EXPECT_EQ(innerOf(err), broken);
  // A complete value is decoded even when the stream fails right after it.
  trickleReader afterValue("{\"index\":7}", 1, broken);
  EXPECT_EQ(code(Deserialize(&r, afterValue)), "");
  EXPECT_EQ(r.Index, 7);
}

// Unlike ReadString, which looks for an empty text first, this must leave the stream untouched
// when there is nowhere to put the value.
TEST(Deserialize, AbsentTargetIsCheckedBeforeReading) {
  trickleReader in("{}");
  Rec* none = nullptr;
  EXPECT_EQ(code(Deserialize(none, in)), "JSONNotAPointerOrNil");
  EXPECT_EQ(in.rest(), "{}");
}

class ReadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvane-json-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  std::string write(const std::string& name, const std::string& content) {
    std::string path = dir + "/" + name;
    std::ofstream(path) << content;
    return path;
  }
  std::string fifo(const std::string& name) {
    std::string path = dir + "/" + name;
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
  std::string dir;
};

TEST_F(ReadFileTest, FillsTheTargetFromTheFile) {
  Rec r;
  ASSERT_EQ(code(ReadFile(&r, write("a.json", "{\"index\":9}\n"))), "");
  EXPECT_EQ(r.Index, 9);
}

TEST_F(ReadFileTest, Failures) {
  Rec r;
  struct Case {
    std::string path;
    std::string code;
    int errnoValue;  // whose text the inner error carries; 0 for no inner error
  };
  // The entries create their files while the table is built. A path below the regular file f gives
  // ENOTDIR, and an empty file is JSONInvalidStream, not the JSONBlankString of an empty text.
  const Case cases[] = {
      {"", "JSONEmptyFilePath", 0},
      {dir + "/missing.json", "JSONFileNotFound", ENOENT},
      {dir, "JSONInvalidFilePathOrUnableToRead", EISDIR},
      {write("f", "{}") + "/below", "JSONInvalidFilePathOrUnableToRead", ENOTDIR},
      // Neither waits for a writer nor reads a device.
      {fifo("nobody-writes"), "JSONInvalidFilePathOrUnableToRead", EINVAL},
      {"/dev/null", "JSONInvalidFilePathOrUnableToRead", EINVAL},
      {write("empty.json", ""), "JSONInvalidStream", 0},
      {write("bad.json", "{\"index\":\"x\"}"), "JSONFailedToDeserialize", 0},
  };
  for (const auto& c : cases) {
    Error err = ReadFile(&r, c.path);
    EXPECT_EQ(code(err), c.code) << c.path;
    // A 0 skips this check, so such a case says nothing about the inner error.
    if (c.errnoValue != 0) {
      ASSERT_NE(innerOf(err), nullptr) << c.path;
      EXPECT_NE(innerOf(err)->Error().find(std::strerror(c.errnoValue)), std::string::npos)
          << innerOf(err)->Error();
    }
  }
}

// A file is read up to its bound: what is longer is no configuration, however it is padded.
TEST_F(ReadFileTest, ReadsUpToItsBound) {
  const std::string doc = "{\"index\":9}";
  // Blanks after the value bring the file to exactly kMaxFileBytes; the single blank added below
  // is what tips it over, though the value itself is still 11 bytes.
  const std::string atBound = doc + std::string(kMaxFileBytes - doc.size(), ' ');
  Rec r;
  ASSERT_EQ(code(ReadFile(&r, write("at.json", atBound))), "");
  EXPECT_EQ(r.Index, 9);
  std::string past = write("past.json", atBound + " ");
  Error err = ReadFile(&r, past);
  EXPECT_EQ(code(err), "JSONInvalidFilePathOrUnableToRead");
  ASSERT_NE(innerOf(err), nullptr);
  EXPECT_EQ(innerOf(err)->Error(), "read " + past + ": file too large");
}

TEST_F(ReadFileTest, ChecksPathThenFileThenTarget) {
  Rec* none = nullptr;
  EXPECT_EQ(code(ReadFile(none, "")), "JSONEmptyFilePath");
  EXPECT_EQ(code(ReadFile(none, dir + "/missing")), "JSONFileNotFound");
  EXPECT_EQ(code(ReadFile(none, write("ok.json", "{}"))), "JSONNotAPointerOrNil");
}

TEST_F(ReadFileTest, PermissionDenied) {
  std::string path = write("secret.json", "{}");
  // mkdtemp makes the directory for its owner alone. Opening it to others lets the child reach the
  // file, so that the refusal comes from the mode of the file itself.
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Root reads any file, so the reading runs in a child that gives up root first.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group goes first, because after setuid the process may no longer change it. Exit status
    // 2 means root could not be given up, 1 a wrong code and 0 the expected one.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    Rec r;
    Error err = ReadFile(&r, path);
    _exit(code(err) == "JSONFilePermissionDenied" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot drop root here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kelvane::json
