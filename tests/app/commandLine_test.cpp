/*
 * Runs tables of argument lists through ParseCommandLine and compares the outcome with what each
 * row states. The first table covers actions, flags and commands, the second the --request flag
 * and its path. Rows are independent of each other, and a failed comparison names the arguments of
 * its row and lets the remaining rows run.
 */
#include "app/commandLine.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvane::app {
namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, ActionsFlagsAndCommands) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    // The arguments left over for a run, in their order. The other actions leave it empty even
    // when file names were given, as in the row with -x, cfg.json and -y.
    std::vector<std::string> rest;
    // Filled in the Usage rows alone; the other actions expect an empty text.
    std::string problem;
  };
  // The rows fix an order of precedence: a help flag wins over an unknown flag, an unknown flag
  // over the version flag, and the version flag over the Version command. After "--" a flag is an
  // ordinary argument, and so is a lone "-".
  const Case cases[] = {
      {{}, Action::Run, {}, ""},
      {{"cfg.json", "log.txt"}, Action::Run, {"cfg.json", "log.txt"}, ""},
      {{"", "log.txt"}, Action::Run, {"", "log.txt"}, ""},
      // A command only where the first other argument names it: here it is a log file name.
      {{"cfg.json", "Version"}, Action::Run, {"cfg.json", "Version"}, ""},
      {{"Version"}, Action::VersionCommand, {}, ""},
      {{"help"}, Action::Help, {}, ""},
      {{"h", "Version"}, Action::Help, {}, ""},
      {{"cfg.json", "-h"}, Action::Help, {}, ""},
      {{"--help", "--no-such-flag"}, Action::Help, {}, ""},
      {{"-v"}, Action::VersionFlag, {}, ""},
      {{"Version", "--version"}, Action::VersionFlag, {}, ""},
      {{"--", "-v"}, Action::Run, {"-v"}, ""},
      {{"-"}, Action::Run, {"-"}, ""},
      {{"--no-such-flag"},
       Action::Usage,
       {},
       "The following argument was not expected: --no-such-flag"},
      {{"-x", "cfg.json", "-y"},
       Action::Usage,
       {},
       "The following arguments were not expected: -x -y"},
      {{"Version", "extra"}, Action::Usage, {}, "The following argument was not expected: extra"},
      // A flag nobody knows is a usage error even beside the version flag.
      {{"-v", "--no-such-flag"},
       Action::Usage,
       {},
       "The following argument was not expected: --no-such-flag"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets keep an empty argument visible: an empty one followed by log.txt shows as
    // [][log.txt].
    for (const auto& a : c.args) shown += "[" + a + "]";
    CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.action, c.action) << shown;
    EXPECT_EQ(got.rest, c.rest) << shown;
    EXPECT_EQ(got.problem, c.problem) << shown;
  }
}

TEST(ParseCommandLine, RequestFlagTakesThePathToAnswer) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> rest;
    // Set in rows that run with the flag. Help and usage errors expect nullopt even where a path
    // was given, and so does a run whose flag comes after "--".
    std::optional<std::string> requestPath;
    std::string problem;
  };
  // The path may follow as the next argument or after "=", before or after the file names. A
  // missing value and an empty one give the same problem, and a second --request is refused
  // instead of replacing the first. After the Version command the flag counts as an unexpected
  // argument.
  const Case cases[] = {
      {{"--request", "/performance/memory"}, Action::Run, {}, "/performance/memory", ""},
      {{"--request", "/performance/memory", "cfg.json", "log.txt"},
       Action::Run,
       {"cfg.json", "log.txt"},
       "/performance/memory",
       ""},
      {{"cfg.json", "--request=/performance/processor/1"},
       Action::Run,
       {"cfg.json"},
       "/performance/processor/1",
       ""},
      // The flag's value is the next argument whatever it looks like, and after "--" the flag is
      // a file name.
      {{"--request", "-v"}, Action::Run, {}, "-v", ""},
      {{"--", "--request", "/p"}, Action::Run, {"--request", "/p"}, std::nullopt, ""},
      {{"--request", "/p", "--help"}, Action::Help, {}, std::nullopt, ""},
      {{"--request"},
       Action::Usage,
       {},
       std::nullopt,
       "--request needs a path, for example --request /performance/memory"},
      {{"--request="},
       Action::Usage,
       {},
       std::nullopt,
       "--request needs a path, for example --request /performance/memory"},
      {{"--request", "/a", "--request", "/b"},
       Action::Usage,
       {},
       std::nullopt,
       "--request is given more than once"},
      // A blank or a line end would put another request line or a header of its own into the
      // request.
      {{"--request", "/a HTTP/1.0"},
       Action::Usage,
       {},
       std::nullopt,
       "the path of --request holds a blank or a control character"},
      {{"--request", "/a\r\nX-Request-Id: b"},
       Action::Usage,
       {},
       std::nullopt,
       "the path of --request holds a blank or a control character"},
      {{"--request", "/a\x7f"},
       Action::Usage,
       {},
       std::nullopt,
       "the path of --request holds a blank or a control character"},
      {{"Version", "--request", "/p"},
       Action::Usage,
       {},
       std::nullopt,
       "The following argument was not expected: --request"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.action, c.action) << shown;
    EXPECT_EQ(got.rest, c.rest) << shown;
    EXPECT_EQ(got.requestPath, c.requestPath) << shown;
    EXPECT_EQ(got.problem, c.problem) << shown;
  }
}

}  // namespace
}  // namespace kelvane::app
