#include "collectors/smart/driveEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakeEnv.h"

namespace kelvane::collectors::smart {
namespace {

using ::testing::ElementsAre;

env::CommandOutput noAnswerInTime() {
  env::CommandOutput out{"", "", -1, errors::New("smartctl: no answer within 30 s")};
  out.TimedOut = true;
  return out;
}

// After a run that reached its deadline the drive is asked nothing more; failures of other
// kinds are the drive's answers and change nothing.
TEST(driveEnv, RunsNothingMoreOnceARunHadNoAnswerInTime) {
  auto system = std::make_shared<kelvane::testing::FakeEnv>();
  system->SetCommand("smartctl -i /dev/sda", kelvane::testing::Failed("cannot open\n", 2));
  system->SetCommand("smartctl -A -q silent /dev/sda", noAnswerInTime());
  driveEnv drive(system);

  EXPECT_EQ(drive.RunCommand("smartctl", {"-i", "/dev/sda"}).ExitStatus, 2);
  EXPECT_TRUE(drive.RunCommand("smartctl", {"-A", "-q", "silent", "/dev/sda"}).TimedOut);
  env::CommandOutput skipped = drive.RunCommand("smartctl", {"-A", "/dev/sda"});
  EXPECT_EQ(skipped.ExitStatus, -1);
  EXPECT_EQ(skipped.Stdout, "");
  ASSERT_NE(skipped.Err, nullptr);
  EXPECT_EQ(skipped.Err->Error(),
            "\"smartctl\" not run: an earlier run on the drive had no answer in time");
  EXPECT_THAT(system->ran, ElementsAre("smartctl -i /dev/sda", "smartctl -A -q silent /dev/sda"));

  // Another drive is not held up by it.
  driveEnv other(system);
  (void)other.RunCommand("smartctl", {"-i", "/dev/sda"});
  EXPECT_EQ(system->ran.size(), 3u);
}

}  // namespace
}  // namespace kelvane::collectors::smart
