/*
 * Runs a short self-test on each listed drive and gathers what smartctl reports afterwards.
 * GetData identifies the drives, then hands the same vector to three passes that fill in the test
 * result, the attributes and the health verdict. The call blocks during the first pass, which
 * sleeps before each read of the self-test log. A smartctl failure in a pass leaves that device's
 * field empty and does not stop the other devices.
 */
#include "collectors/smart/smartRaidShortTestCatalog.h"

#include "collectors/recordDefaults.h"
#include "collectors/smart/identification.h"
#include "collectors/smart/listedDrives.h"
#include "collectors/smart/selfTestLog.h"
#include "collectors/smart/shortTestAttributes.h"
#include "collectors/smart/smartDrive.h"
#include "collectors/smart/smartValues.h"
#include "collectors/util/readParsed.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::collectors::smart {

SMARTRaidShortTestCatalog GetSMARTRaidShortTestCatalog(const Platform& platform) {
  return SMARTRaidShortTestCatalog{platform, logger::Get()};
}

Result<std::shared_ptr<model::SMARTRaidShortTestData>> SMARTRaidShortTestCatalog::GetData() {
  log.Debug(utils::Transaction(), "GetData for SMART Raid Short Test");
  auto record = std::make_shared<model::SMARTRaidShortTestData>();
  record->CreatedBy = kCreatedBy;
  record->LastAccessedDateUTC = record->CreateTimeUTC = json::Time::NowUTC();

  auto devices = getListedDevices<model::SMARTRaidShortTestDeviceData>(
      platform, log, [&](const std::string& line) { return getSMARTExInfo(line); });
  if (!devices) return nullptr;
  // This pass goes first so that the attributes and the verdict are read after the waiting, not
  // while the test is just starting.
  startAndCheckSMARTTest(*devices);
  getAllSMARTValues(*devices);
  getSMARTHealthResult(*devices);
  if (!devices->empty()) record->SMARTShortTestData = std::move(*devices);
  return record;
}

std::pair<model::SMARTRaidShortTestDeviceData, Error> SMARTRaidShortTestCatalog::getSMARTExInfo(
    const std::string& line) {
  model::SMARTRaidShortTestDeviceData device;
  auto identified = identifyDrive(platform, line);
  if (!identified) return {device, identified.error()};
  if (!*identified) return {device, nullptr};
  const auto& [drive, data] = **identified;
  fillIdentity(device, drive, data);
  device.DeviceModel = valueOf(data, "Device Model");
  device.FirmwareVersion = valueOf(data, "Firmware Version");
  return {device, nullptr};
}

void SMARTRaidShortTestCatalog::startAndCheckSMARTTest(
    std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  auto env = platform.env;
  for (auto& device : devices) {
    // A test that did not start is not waited for: the device keeps its empty result and costs no
    // sleep.
    if (!isValidSmartTestCommand(device)) continue;
    // Drives wait in turn, up to 30 times 60 seconds each, so four drives that all reach the limit
    // hold the call for two hours.
    for (int poll = 0; poll < testPollLimit; ++poll) {
      // Sleeping before the first read means that even a quickly finished test costs one minute.
      env->Sleep(testPollInterval);
      auto [result, err] = getSMARTTestResults(device.DeviceType, device.DeviceName);
      // Stored at each poll, so a drive that reaches the limit keeps its last unfinished entry,
      // and a failed read leaves an empty one.
      device.SMARTTestResults = std::move(result);
      if (err || testEnded(device.SMARTTestResults)) break;
    }
  }
}

bool SMARTRaidShortTestCatalog::isValidSmartTestCommand(
    const model::SMARTRaidShortTestDeviceData& device) {
  // The output is not read; only the run's error decides, and the stream is closed whatever that
  // error is.
  auto run = platform.env->GetCommandReader(
      "smartctl", smartctlArgs({"-t", "short"}, device.DeviceType, device.DeviceName));
  (void)run.stream->Close();  // a captured output: closing it cannot fail
  return run.err == nullptr;
}

std::pair<model::SMARTShortTestResults, Error> SMARTRaidShortTestCatalog::getSMARTTestResults(
    const std::string& type, const std::string& name) {
  auto entries = util::RunParsedCommand(platform, selfTestLogConfig(), "smartctl",
                                        smartctlArgs({"-l", "selftest"}, type, name));
  if (!entries) return {{}, entries.error()};
  return {newestTestResult(*entries), nullptr};
}

void SMARTRaidShortTestCatalog::getAllSMARTValues(
    std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  for (auto& device : devices) {
    auto table = util::RunParsedCommand(platform, attributeTableConfig(), "smartctl",
                                        smartctlArgs({"-A"}, device.DeviceType, device.DeviceName));
    // When the run or the parse fails the list stays absent, just as for a table without attribute
    // rows.
    if (table) device.SMARTAttributes = parseSMARTValuesAfterShortTest(*table);
  }
}

void SMARTRaidShortTestCatalog::getSMARTHealthResult(
    std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  for (auto& device : devices) {
    // A failed run printed nothing, so it leaves the verdict empty like an output without one.
    auto health =
        util::RunParsedCommand(platform, keyValueConfig(), "smartctl",
                               smartctlArgs({"-H"}, device.DeviceType, device.DeviceName));
    if (health)
      device.HealthStatus = valueOf(*health, "SMART overall-health self-assessment test result");
  }
}

}  // namespace kelvane::collectors::smart

namespace kelvane::collectors {

Result<std::shared_ptr<model::SMARTRaidShortTestData>> CollectSmartShortTest(
    const Platform& platform, const model::PerformanceContext&) {
  return smart::GetSMARTRaidShortTestCatalog(platform).GetData();
}

}  // namespace kelvane::collectors
