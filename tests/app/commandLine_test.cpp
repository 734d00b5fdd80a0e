/*
 * Runs a table of argument lists through ParseCommandLine and compares the chosen action, the
 * remaining arguments and the problem text. The checks are non-fatal, so one failing row does not
 * hide the next.
 */
#include "app/commandLine.h"

#include <gtest/gtest.h>

namespace kelvane::app {
namespace {

using Action = CommandLine::Action;

TEST(ParseCommandLine, ActionsFlagsAndCommands) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> rest;
    std::string problem;
  };
  // The rows pin down precedence: a help flag wins over an unknown flag, and an unknown flag wins
  // over the version flag. After "--" a flag is an ordinary argument, so "-v" lands in rest. For
  // -x, cfg.json and -y the problem names just the two flags, in the plural sentence.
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
    // Brackets keep empty arguments visible: {"", "log.txt"} shows as [][log.txt].
    for (const auto& a : c.args) shown += "[" + a + "]";
    CommandLine got = ParseCommandLine(c.args);
    EXPECT_EQ(got.action, c.action) << shown;
    EXPECT_EQ(got.rest, c.rest) << shown;
    EXPECT_EQ(got.problem, c.problem) << shown;
  }
}

}  // namespace
}  // namespace kelvane::app
