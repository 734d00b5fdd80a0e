/*
 * Checks the path from the drive list to smartctl's arguments. getSMARTDrives reads the list
 * through the environment into lines, parseDriveLine splits one line at single spaces and picks
 * program, type and name by position, and identificationArgs and smartctlArgs build the argument
 * lists from those fields.
 */
#include "collectors/smart/smartDrive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "collectors/smart/smartDrives.h"
#include "support/fakeEnv.h"

namespace kelvane::collectors::smart {
namespace {

using ::testing::ElementsAre;

TEST(SmartDrives, ReadsEveryLineAtTheFixedPath) {
  EXPECT_EQ(smartDrivesPath(), "/opt/Morvath/tmptools/SMART/smartctl_drives");
  struct listCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // At 70 KiB this line passes the 64 KiB limit. The line and everything after it are lost, so
  // /dev/sdc doesn't appear, yet the lines before it are returned as a success and not as an
  // error.
  const std::string longLine(70 * 1024, 'x');
  const listCase cases[] = {
      {"line ends, CR dropped, last line without LF",
       "smartctl -a /dev/sda\r\n\nsmartctl -a -d sat /dev/sdb",
       {"smartctl -a /dev/sda", "", "smartctl -a -d sat /dev/sdb"}},
      {"empty file", "", {}},
      {"a line past 64 KiB ends the reading",
       "smartctl -a /dev/sda\n" + longLine + "\nsmartctl -a /dev/sdc\n",
       {"smartctl -a /dev/sda"}},
  };
  for (const auto& c : cases) {
    testing::FakeEnv env;
    env.SetFile(smartDrivesPath(), c.text);
    auto lines = getSMARTDrives(env, smartDrivesPath());
    ASSERT_TRUE(lines.has_value()) << c.name;
    EXPECT_EQ(*lines, c.lines) << c.name;
  }
}

TEST(SmartDrives, MissingFileIsTheOpenError) {
  testing::FakeEnv env;
  auto lines = getSMARTDrives(env, smartDrivesPath());
  ASSERT_FALSE(lines.has_value());
  EXPECT_THAT(lines.error()->Error(), ::testing::HasSubstr("no such file"));
}

TEST(ParseDriveLine, FieldsAtSingleSpaces) {
  struct lineCase {
    const char* line;
    bool drive;
    std::string program, type, name;
    std::vector<std::string> identify;
  };
  // The name is field 3, counted from 1. If field 3 is "-d", the type is field 4 and the name
  // field 5, so such a line needs at least five fields and others three. Further fields are
  // ignored.
  const lineCase cases[] = {
      {"smartctl -a /dev/sda", true, "smartctl", "", "/dev/sda", {"-i", "/dev/sda"}},
      {"/usr/sbin/smartctl -a -d sat /dev/sdb",
       true,
       "/usr/sbin/smartctl",
       "sat",
       "/dev/sdb",
       {"-i", "-d", "sat", "/dev/sdb"}},
      {"smartctl -a /dev/sda extra fields", true, "smartctl", "", "/dev/sda", {"-i", "/dev/sda"}},
      {"smartctl -a -d megaraid,0 /dev/sda more",
       true,
       "smartctl",
       "megaraid,0",
       "/dev/sda",
       {"-i", "-d", "megaraid,0", "/dev/sda"}},
      // The separator is one space: a second one makes an empty field 3.
      {"smartctl -a  /dev/sda", true, "smartctl", "", "", {"-i", ""}},
      {"smartctl -a /dev/sda; touch /tmp/x",
       true,
       "smartctl",
       "",
       "/dev/sda;",
       {"-i", "/dev/sda;"}},
      {"", false, "", "", "", {}},
      {"smartctl -a", false, "", "", "", {}},
      {"smartctl -a -d", false, "", "", "", {}},
      {"smartctl -a -d sat", false, "", "", "", {}},
  };
  for (const auto& c : cases) {
    auto drive = parseDriveLine(c.line);
    ASSERT_EQ(drive.has_value(), c.drive) << c.line;
    // A refused line has no drive to compare, and reading an empty optional would be undefined.
    if (!drive) continue;
    EXPECT_EQ(drive->program, c.program) << c.line;
    EXPECT_EQ(drive->type, c.type) << c.line;
    EXPECT_EQ(drive->name, c.name) << c.line;
    EXPECT_EQ(identificationArgs(*drive), c.identify) << c.line;
  }
}

TEST(ParseDriveLine, EmptyFieldsAreKept) {
  // Four spaces give five fields. Merging or trimming blanks would shift the positions by which
  // type and name are found.
  EXPECT_THAT(splitDriveLine(" a  b "), ElementsAre("", "a", "", "b", ""));
}

// An empty type must leave out "-d" as well, since smartctl would otherwise get an option with an
// empty value. The name comes last in both forms.
TEST(SmartctlArgs, TypeOnlyWhenNotEmpty) {
  EXPECT_THAT(smartctlArgs({"-A"}, "", "/dev/sda"), ElementsAre("-A", "/dev/sda"));
  EXPECT_THAT(smartctlArgs({"-t", "short"}, "sat", "/dev/sdb"),
              ElementsAre("-t", "short", "-d", "sat", "/dev/sdb"));
}

}  // namespace
}  // namespace kelvane::collectors::smart
