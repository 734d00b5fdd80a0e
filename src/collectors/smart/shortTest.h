#pragma once
// The SMART short self-test answer: starts a short test on every listed drive, one drive after
// the other, waits for each, then reports the newest self-test log entry, every attribute and
// the overall health verdict.
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collectors/platform.h"
#include "model/smartRaidShortTestData.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors::smart {

// A short test takes about two minutes; a drive is asked once a minute, for half an hour at
// most.
inline constexpr std::chrono::seconds testPollInterval{60};
inline constexpr int testPollLimit = 30;

struct shortTestRunner {
  const Platform& platform;
  logger::Log& log;

  // No record (null) and no error when the drive list cannot be read.
  Result<std::shared_ptr<model::SMARTRaidShortTestData>> GetData();

  // The device a drive-list line names, with model and firmware; empty when the line names
  // none, with the error of an identification program that failed.
  std::pair<model::SMARTRaidShortTestDeviceData, Error> getSMARTExInfo(const std::string& line);
  // Starts the device's test and waits until its log shows it ended.
  void startAndCheckSMARTTest(model::SMARTRaidShortTestDeviceData& device);
  // True when the test command ran.
  bool isValidSmartTestCommand(const model::SMARTRaidShortTestDeviceData& device);
  // The newest entry of the drive's self-test log.
  std::pair<model::SMARTShortTestResults, Error> getSMARTTestResults(const std::string& type,
                                                                     const std::string& name);
  void getAllSMARTValues(model::SMARTRaidShortTestDeviceData& device);
  void getSMARTHealthResult(model::SMARTRaidShortTestDeviceData& device);
};

}  // namespace kelvane::collectors::smart

namespace kelvane::collectors {

// A short self-test of every listed drive; null when the drive list cannot be read.
Result<std::shared_ptr<model::SMARTRaidShortTestData>> CollectSmartShortTest(
    const Platform& platform);

}  // namespace kelvane::collectors
