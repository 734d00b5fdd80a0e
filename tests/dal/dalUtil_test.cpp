/*
 * Runs getCommandData against mocked, faked and real commands. It asks the environment for a
 * command's output stream, hands that to the parser and returns either the parsed data or the
 * error. The mocked cases count closes, since the stream has to be closed once on each path.
 */
#include "dal/dalUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "env/command.h"
#include "env/env.h"
#include "support/envDoubles.h"

namespace kelvane::dal {
namespace {

using kelvane::testing::MockEnvFactory;
using procParser::Config;
using procParser::Data;
using ::testing::_;
using ::testing::ByMove;
using ::testing::ElementsAre;
using ::testing::Return;

class mockParser : public procParser::Parser {
 public:
  MOCK_METHOD(Result<Data>, Parse, (const Config&, model::Reader&), (override));
};

// Builds what GetCommandReader returns: a stream over the text plus the run's error. The stream is
// there even when the run failed, so the caller has to close it in that case too. The counter
// stays owned by the test.
env::Env::CommandResult output(std::string text, Error err, int* closes) {
  return {std::make_unique<kelvane::testing::CountedStream>(std::move(text), closes),
          std::move(err)};
}

TEST(GetCommandData, FailedRunIsReturnedUnchangedUnparsedAndClosed) {
  MockEnvFactory f;
  mockParser p;
  int closes = 0;
  Error runErr = errors::New("lsblk: not permitted\n");
  EXPECT_CALL(*f.env, GetCommandReader("lsblk", ElementsAre("-b", "-P")))
      .WillOnce(Return(ByMove(output("", runErr, &closes))));
  EXPECT_CALL(p, Parse(_, _)).Times(0);
  auto d = getCommandData(f, p, Config{}, "lsblk", {"-b", "-P"});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), runErr);
  EXPECT_EQ(closes, 1);
}

TEST(GetCommandData, ParsesTheOutputAndClosesOnce) {
  MockEnvFactory f;
  auto p = procParser::ParserFactoryImpl().GetParser();
  int closes = 0;
  EXPECT_CALL(*f.env, GetCommandReader("df", _))
      .WillOnce(Return(ByMove(output("Filesystem 1K-blocks\n/dev/vda1 1000\n", nullptr, &closes))));
  auto d = getCommandData(f, *p, Config{procParser::ModeTabular, true, 0, ""}, "df", {});
  ASSERT_TRUE(d);
  // Key field 0 files the row under its first column, and that column stays in Values, so the size
  // is at position 1.
  EXPECT_EQ(d->Map.at("/dev/vda1").Values.at(1), "1000");
  EXPECT_EQ(closes, 1);
}

TEST(GetCommandData, ParseErrorIsReturnedUnchangedAfterClosing) {
  MockEnvFactory f;
  mockParser p;
  int closes = 0;
  Error parseErr = errors::New("index out of range");
  EXPECT_CALL(*f.env, GetCommandReader(_, _))
      .WillOnce(Return(ByMove(output("x\n", nullptr, &closes))));
  EXPECT_CALL(p, Parse(_, _)).WillOnce(Return(Fail(parseErr)));
  auto d = getCommandData(f, p, Config{}, "ps", {});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), parseErr);
  EXPECT_EQ(closes, 1);
}

// A failing exit status does not discard output. The child prints a=1 and b=2, warns on stderr and
// exits with 1, yet exactly two lines are parsed and the warning is not among them.
TEST(GetCommandData, RealChildWithFailingExitButOutputIsParsed) {
  env::FactoryEnvImpl f;
  auto p = procParser::ParserFactoryImpl().GetParser();
  auto d = getCommandData(f, *p, Config{procParser::ModeSeparator, true, 0, "="}, "sh",
                          {"-c", "echo a=1; echo b=2; echo warn >&2; exit 1"});
  ASSERT_TRUE(d) << d.error()->Error();
  EXPECT_EQ(d->Lines.size(), 2u);
  EXPECT_EQ(d->Map.at("b").Values.at(1), "2");
}

TEST(GetCommandData, FakedCommandConstructorFeedsTheParser) {
  env::ScopedCommandRunner fake([](const std::string&, const std::vector<std::string>&) {
    // With nothing on stdout the run counts as failed, and the stderr text becomes the error in
    // place of "exit status 2".
    return env::CommandOutput{"", "smartctl: no such device\n", errors::New("exit status 2")};
  });
  env::FactoryEnvImpl f;
  auto p = procParser::ParserFactoryImpl().GetParser();
  auto d = getCommandData(f, *p, Config{procParser::ModeTabular, true, 0, ""}, "smartctl", {"-a"});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error()->Error(), "smartctl: no such device\n");
}

}  // namespace
}  // namespace kelvane::dal
