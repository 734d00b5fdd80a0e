/*
 * Pins down how GetFileData opens a path through the environment, parses the stream and releases
 * it. An open error skips parsing; after a successful open the stream is closed once, whether
 * parsing succeeds, returns an error or throws. Mocks drive those paths, and the last test reads a
 * real fixture with the real parser.
 */
#include "dal/util/dalUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "env/command.h"
#include "env/env.h"
#include "support/envDoubles.h"

namespace kelvane::dal::util {
namespace {

using kelvane::testing::MockEnvFactory;
using procParser::Config;
using procParser::Data;
using ::testing::_;
using ::testing::ByMove;
using ::testing::Return;

// An empty stream that counts its closes in the test's own variable, which must outlive it. Close
// reports an error each time, so the tests that use it also show that a failed close changes
// neither the parsed data nor a parse error.
class closeCounter final : public model::ReadCloser {
 public:
  explicit closeCounter(int* closes) : closes_(closes) {}
  Result<size_t> Read(char*, size_t) override { return size_t{0}; }
  Error Close() override {
    ++*closes_;
    return errors::New("close failed");
  }

 private:
  int* closes_;
};

class mockParser : public procParser::Parser {
 public:
  MOCK_METHOD(Result<Data>, Parse, (const Config&, model::Reader&), (override));
};

// Stands for a successful open; the returned Result owns the stream.
Result<std::unique_ptr<model::ReadCloser>> opened(int* closes) {
  return std::make_unique<closeCounter>(closes);
}

TEST(GetFileData, OpenErrorIsReturnedUnchangedAndNothingIsParsed) {
  MockEnvFactory f;
  mockParser p;
  Error openErr = errors::New("open /proc/meminfo: no such file or directory");
  EXPECT_CALL(*f.env, GetFileReader("/proc/meminfo")).WillOnce(Return(ByMove(Fail(openErr))));
  EXPECT_CALL(p, Parse(_, _)).Times(0);
  auto d = DalUtil::GetFileData(f, p, Config{}, "/proc/meminfo");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), openErr);
}

TEST(GetFileData, ParsesWithTheGivenConfigAndClosesOnce) {
  MockEnvFactory f;
  mockParser p;
  int closes = 0;
  EXPECT_CALL(*f.env, GetFileReader("/proc/vmstat")).WillOnce(Return(ByMove(opened(&closes))));
  Data want;
  want.Map["k"] = procParser::Line{{"k", "1"}};
  EXPECT_CALL(p, Parse(_, _)).WillOnce([&](const Config& c, model::Reader&) -> Result<Data> {
    EXPECT_EQ(c.ParserMode, procParser::ModeTabular);
    EXPECT_EQ(c.KeyField, 3);
    // Checked from inside the parser call, because the final count of 1 could not tell a close
    // before parsing from one after it.
    EXPECT_EQ(closes, 0) << "closed before parsing";
    return want;
  });
  auto d = DalUtil::GetFileData(f, p, Config{procParser::ModeTabular, true, 3, ""}, "/proc/vmstat");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Map.at("k").Values, want.Map.at("k").Values);
  EXPECT_EQ(closes, 1);
}

TEST(GetFileData, ParseErrorIsReturnedUnchangedAfterClosing) {
  MockEnvFactory f;
  mockParser p;
  int closes = 0;
  Error parseErr = errors::New("index out of range");
  EXPECT_CALL(*f.env, GetFileReader(_)).WillOnce(Return(ByMove(opened(&closes))));
  EXPECT_CALL(p, Parse(_, _)).WillOnce(Return(Fail(parseErr)));
  auto d = DalUtil::GetFileData(f, p, Config{}, "/proc/stat");
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), parseErr);
  EXPECT_EQ(closes, 1);
}

// An exception from the parser passes through to the caller, so the close has to happen during
// unwinding; a close call placed plainly after Parse would be skipped and leave the count at 0.
TEST(GetFileData, StreamIsClosedWhenTheParseFaults) {
  MockEnvFactory f;
  mockParser p;
  int closes = 0;
  EXPECT_CALL(*f.env, GetFileReader(_)).WillOnce(Return(ByMove(opened(&closes))));
  EXPECT_CALL(p, Parse(_, _)).WillOnce([](const Config&, model::Reader&) -> Result<Data> {
    throw std::out_of_range("fault");
  });
  EXPECT_THROW(DalUtil::GetFileData(f, p, Config{}, "/proc/stat"), std::out_of_range);
  EXPECT_EQ(closes, 1);
}

TEST(GetFileData, RealFileThroughRealParser) {
  env::FactoryEnvImpl f;
  auto p = procParser::ParserFactoryImpl().GetParser();
  auto d = DalUtil::GetFileData(f, *p, Config{procParser::ModeKeyValue, true, 0, ""},
                                std::string(KELVANE_FIXTURES) + "/meminfo.txt");
  ASSERT_TRUE(d) << d.error()->Error();
  // The key stays at position 0 and the amount follows it, which puts the unit at position 2.
  EXPECT_EQ(d->Map.at("MemTotal").Values.at(2), "kB");
}

}  // namespace
}  // namespace kelvane::dal::util
