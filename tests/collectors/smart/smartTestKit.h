#pragma once
// Shared by the SMART tests: tool output through the real line parser, a fake machine whose
// smartctl answers from fixtures, a logger whose lines the test reads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "collectors/smart/smartDrives.h"
#include "procParser/parser.h"
#include "runtime/logger/testLogger.h"
#include "support/fakeEnv.h"
#include "utils/stream.h"

namespace kelvane::collectors::smart::smarttest {

using kelvane::testing::Failed;
using kelvane::testing::Fixture;
using kelvane::testing::Printed;

inline procParser::Data parsed(const procParser::Config& config, const std::string& text) {
  utils::StringReader reader(text);
  auto data = procParser::Parse(config, reader);
  EXPECT_TRUE(data.has_value()) << text;
  return data.value_or(procParser::Data{});
}

inline env::CommandOutput fixtureOutput(const std::string& name) {
  std::string text = Fixture(name);
  EXPECT_FALSE(text.empty()) << name;
  return Printed(std::move(text));
}

// smartctl ended with status after printing nothing ("-q silent").
inline env::CommandOutput exited(int status) {
  return {"", "", status,
          status == 0 ? nullptr : errors::New("exit status " + std::to_string(status))};
}

// The command lines that ran on the device (those ending in it), in the order they ran.
inline std::vector<std::string> runsOn(const std::vector<std::string>& ran,
                                       const std::string& device) {
  std::vector<std::string> on;
  for (const auto& line : ran) {
    if (line.ends_with(" " + device)) on.push_back(line);
  }
  return on;
}

using fakeDeps = kelvane::testing::FakePlatform;

struct machine {
  fakeDeps deps;
  logger::testing::captured log;

  machine() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    logger::Config c;
    static int made = 0;
    c.Name = std::string("smart-") + info->test_suite_name() + "." + info->name() + "-" +
             std::to_string(++made);
    c.LogLevel = logger::LogLevel::DEBUG;
    log = logger::testing::capture(c);
  }
  kelvane::testing::FakeEnv& env() { return *deps.env; }
  void driveList(std::string text) { env().SetFile(smartDrivesPath(), std::move(text)); }
  // "smartctl <args>" answers with the fixture's text.
  void smartctl(const std::string& args, const std::string& fixture) {
    env().SetCommand("smartctl " + args, fixtureOutput(fixture));
  }
  // The log lines that contain part.
  std::vector<std::string> logLines(const std::string& part) const {
    std::vector<std::string> out;
    std::stringstream s(log.out->text);
    for (std::string line; std::getline(s, line);) {
      if (line.find(part) != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

}  // namespace kelvane::collectors::smart::smarttest
