#pragma once
// Canned sources for the storage collector: /proc files served from text, every tool answered
// from a table of command lines, a logger whose lines the test can read.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "collectors/platform.h"
#include "env/env.h"
#include "runtime/logger/testLogger.h"
#include "support/fakeEnv.h"

namespace kelvane::collectors::storagetest {

inline std::string fixture(const std::string& name) {
  std::string text = kelvane::testing::Fixture(name);
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

using kelvane::testing::Printed;
inline env::CommandOutput printed(std::string text) { return Printed(std::move(text)); }
inline env::CommandOutput failed(std::string stderrText) {
  return kelvane::testing::Failed(std::move(stderrText));
}

inline const std::string kTypeColumns = "lsblk -nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,TYPE,MOUNTPOINT";
inline const std::string kFstypeColumns =
    "lsblk -nl -b -o KNAME,MAJ:MIN,RM,SIZE,RO,FSTYPE,MOUNTPOINT";
inline const std::string kFileSystems = "lsblk -nl -o KNAME,FSTYPE";

// The machine's tools by command line. A df for a device nobody mounted answers, as the real
// one does, about the file system holding the device node; anything else unknown fails.
struct fakeTools {
  std::map<std::string, env::CommandOutput> canned;

  void load(kelvane::testing::FakeEnv& env) const {
    env.ClearCommands();
    for (const auto& [line, out] : canned) env.SetCommand(line, out);
    env.SetCommandFallback("df ", printed(fixture("df-device-node-devtmpfs.txt")));
  }
};

// The one df run for these devices, in their order, as the real df answers it: one heading,
// then the line each device's own run prints (its output's second line).
struct dfRun {
  std::string commandLine;
  std::string output;
};
inline dfRun dfForAll(const std::vector<std::pair<std::string, std::string>>& outputs) {
  dfRun run{"df -P", ""};
  for (const auto& [device, output] : outputs) {
    run.commandLine += " /dev/" + device;
    size_t heading = output.find('\n') + 1;
    if (run.output.empty()) run.output = output.substr(0, heading);
    run.output += output.substr(heading);
  }
  return run;
}

// How many command lines start with prefix.
inline long countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& c) { return c.starts_with(prefix); });
}

using fakeDeps = kelvane::testing::FakePlatform;

// A DEBUG logger registered under the running test's name.
inline logger::testing::captured captureLog() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  logger::Config c;
  c.Name = std::string("storage-") + info->test_suite_name() + "." + info->name();
  c.LogLevel = logger::LogLevel::DEBUG;
  return logger::testing::capture(c);
}

// The text lines that contain `part`.
inline std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) {
    if (line.find(part) != std::string::npos) out.push_back(line);
  }
  return out;
}

// The transaction of a text line: date, time, host and service come before it.
inline std::string transactionOf(const std::string& line) {
  std::stringstream s(line);
  std::string word;
  for (int i = 0; i < 5; ++i) s >> word;
  return word;
}

}  // namespace kelvane::collectors::storagetest
