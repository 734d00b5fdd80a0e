/*
 * Tests reading a file or running a command and handing the text to the parser. The file tests use
 * a fake environment whose streams count their closes, fail when read after closing and can throw,
 * so they show both what is returned and when the stream is given back. The command tests check
 * which of the command's outputs is parsed and which becomes the error. Two tests use the system
 * environment with a real file and a real child process.
 */
#include "collectors/common/readParsed.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/fakeEnv.h"

namespace kelvane::collectors {
namespace {

using procParser::Config;
using procParser::Data;
// Counts how often the streams it hands out are closed. A stream read after its close fails,
// so a parse that comes too late shows; a file reading "fault" throws when read.
class closeCounter final : public utils::ReadCloser {
 public:
  closeCounter(std::string text, int* closes)
      : fault_(text == "fault"), text_(std::move(text)), closes_(closes) {}
  Result<size_t> Read(char* buf, size_t n) override {
    if (fault_) throw std::out_of_range("fault");
    if (closed_) return Fail(errors::New("read after close"));
    return text_.Read(buf, n);
  }
  // Fails on purpose: the tests that expect a parsed result or the parser's own error thereby show
  // that a failed close doesn't replace it.
  Error Close() override {
    closed_ = true;
    ++*closes_;
    return errors::New("close failed");
  }

 private:
  // Must stay declared before text_: members are initialised in declaration order, and fault_
  // compares the constructor's text before text_ moves it away.
  bool fault_;
  bool closed_ = false;
  utils::StringReader text_;
  // Points at the counter in countingEnv, so the count can still be read after the stream is
  // destroyed. The environment must outlive the stream.
  int* closes_;
};

// The one fake, with files whose closing the test can count.
class countingEnv final : public testing::FakeEnv {
 public:
  Result<std::unique_ptr<utils::ReadCloser>> GetFileReader(const std::string& path,
                                                           size_t maxBytes) override {
    auto file = FakeEnv::GetFileReader(path, maxBytes);
    if (!file) return file;
    // The fake's own stream is drained here, and its text goes into a new stream that counts. An
    // open error has already been passed on unchanged.
    auto text = utils::ReadAll(**file);
    return std::unique_ptr<utils::ReadCloser>(std::make_unique<closeCounter>(*text, &closes));
  }
  int closes = 0;
};

struct countingDeps {
  std::shared_ptr<countingEnv> env = std::make_shared<countingEnv>();
};

TEST(ReadParsedFile, OpenErrorIsReturnedUnchanged) {
  countingDeps f;
  auto d = ReadParsedFile(Platform{f.env}, Config{}, "/proc/meminfo");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error()->Error(), "open /proc/meminfo: no such file or directory");
  // No stream was handed out, so there is nothing to close.
  EXPECT_EQ(f.env->closes, 0);
}

// The key column is the given one, and the file is closed once, after it has been read.
TEST(ReadParsedFile, ParsesWithTheGivenConfigAndClosesOnce) {
  countingDeps f;
  f.env->SetFile("/proc/vmstat", "a b c k\nd e f g\n");
  // Column 3 counts from 0, so the two lines are filed under "k" and "g". Looking up "a" must find
  // nothing, which rules out the first column as key.
  auto d =
      ReadParsedFile(Platform{f.env}, Config{procParser::ModeTabular, true, 3, ""}, "/proc/vmstat");
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(d->Find("a"), nullptr);
  ASSERT_NE(d->Find("g"), nullptr);
  EXPECT_EQ(d->Find("g")->Values, (std::vector<std::string>{"d", "e", "f", "g"}));
  EXPECT_EQ(f.env->closes, 1);
}

// The line "cpu 1" has two fields, so key column 3 does not exist and the parser reports an error.
// The second file throws while it is read; the exception must reach the caller, but with the
// stream closed on the way.
TEST(ReadParsedFile, ParseErrorOrFaultIsReturnedAfterClosing) {
  countingDeps f;
  f.env->SetFile("/proc/stat", "cpu 1\n");
  f.env->SetFile("/proc/faulty", "fault");
  auto d =
      ReadParsedFile(Platform{f.env}, Config{procParser::ModeTabular, true, 3, ""}, "/proc/stat");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error()->Error(), "index out of range");
  EXPECT_EQ(f.env->closes, 1);
  EXPECT_THROW(
      ReadParsedFile(Platform{f.env}, Config{procParser::ModeTabular, true, 0, ""}, "/proc/faulty"),
      std::out_of_range);
  // The counter runs on over both reads: one close from the parse error, one from the exception.
  EXPECT_EQ(f.env->closes, 2);
}

TEST(ReadParsedFile, RealFileThroughRealEnvAndParser) {
  auto d = ReadParsedFile(Platform{env::SystemEnv()}, Config{procParser::ModeKeyValue, true, 0, ""},
                          std::string(KELVANE_FIXTURES) + "/meminfo.txt");
  ASSERT_TRUE(d) << d.error()->Error();
  ASSERT_NE(d->Find("MemTotal"), nullptr);
  // The key itself is value 0 and the number value 1, which puts the unit at 2.
  EXPECT_EQ(d->Find("MemTotal")->Values.at(2), "kB");
}

// The capture rule decides: any standard output is parsed whatever the exit status; without
// it, standard error is the failure.
TEST(RunParsedCommand, CaptureRuleDecidesWhatIsParsed) {
  struct Case {
    const char* name;
    env::CommandOutput out;
    const char* wantErr;  // null: parsed
  };
  const Case cases[] = {
      {"output", testing::Printed("a 1\nb 2\n"), nullptr},
      {"output despite failure",
       {"a 1\nb 2\n", "warn\n", 1, errors::New("exit status 1")},
       nullptr},
      {"only standard error", testing::Failed("smartctl: no such device\n", 2),
       "smartctl: no such device\n"},
      {"nothing at all", {"", "", 3, errors::New("exit status 3")}, "exit status 3"},
  };
  for (const Case& c : cases) {
    testing::FakePlatform f;
    f.env->SetCommand("tool -x", c.out);
    auto d = RunParsedCommand(Platform{f.env}, Config{procParser::ModeKeyValue, true, 0, ""},
                              "tool", {"-x"});
    // A null wantErr means the output must have been parsed, even in the row with exit status 1.
    // With no standard output, standard error is expected word for word, line end included, and
    // the command's own error comes last.
    if (c.wantErr) {
      ASSERT_FALSE(d) << c.name;
      EXPECT_EQ(d.error()->Error(), c.wantErr) << c.name;
    } else {
      ASSERT_TRUE(d) << c.name;
      ASSERT_NE(d->Find("b"), nullptr) << c.name;
      EXPECT_EQ(d->Find("b")->Values.at(1), "2") << c.name;
    }
  }
}

// The output "x" is a single field, so key column 3 is out of range although the command itself
// succeeded.
TEST(RunParsedCommand, ParseErrorIsReturnedUnchanged) {
  testing::FakePlatform f;
  f.env->SetCommand("ps", testing::Printed("x\n"));
  auto d =
      RunParsedCommand(Platform{f.env}, Config{procParser::ModeTabular, true, 3, ""}, "ps", {});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error()->Error(), "index out of range");
}

// The shell prints two lines, warns on standard error and exits with 1. Exactly two parsed lines
// show that the warning was not mixed into the output.
TEST(RunParsedCommand, RealChildWithFailingExitButOutputIsParsed) {
  auto d =
      RunParsedCommand(Platform{env::SystemEnv()}, Config{procParser::ModeSeparator, true, 0, "="},
                       "sh", {"-c", "echo a=1; echo b=2; echo warn >&2; exit 1"});
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(d->Lines.size(), 2u);
  ASSERT_NE(d->Find("b"), nullptr);
  EXPECT_EQ(d->Find("b")->Values.at(1), "2");
}

}  // namespace
}  // namespace kelvane::collectors
