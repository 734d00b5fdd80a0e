/*
 * Runs a short self-test on the listed drives and gathers what smartctl reports afterwards.
 * GetData identifies the drives through getSMARTExInfo, lets startAndCheckSMARTTest start and poll
 * the tests, then fills in attributes and health verdict on the same vector. The passes share
 * nothing but that vector and the dependencies, and a drive that fails in one pass still takes
 * part in the next. The call blocks while it waits for the tests.
 */
#include "dal/smartData/raid/smartRaidShortTestCatalog.h"

#include "dal/recordDefaults.h"
#include "dal/smartData/raid/identification.h"
#include "dal/smartData/raid/listedDrives.h"
#include "dal/smartData/raid/selfTestLog.h"
#include "dal/smartData/raid/shortTestAttributes.h"
#include "dal/smartData/raid/smartDrive.h"
#include "dal/smartData/raid/smartValues.h"
#include "dal/util/dalUtil.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::dal::raid {

SMARTRaidShortTestCatalog GetSMARTRaidShortTestCatalog(SmartDataDalDependencies& deps) {
  return SMARTRaidShortTestCatalog{deps, logger::Get()};
}

Result<std::shared_ptr<model::SMARTRaidShortTestData>> SMARTRaidShortTestCatalog::GetData() {
  log.Debug(utils::Transaction(), "GetData for SMART Raid Short Test");
  auto record = std::make_shared<model::SMARTRaidShortTestData>();
  record->CreatedBy = kCreatedBy;
  record->LastAccessedDateUTC = record->CreateTimeUTC = json::Time::NowUTC();

  auto parser = deps.GetParser();
  auto devices = getListedDevices<model::SMARTRaidShortTestDeviceData>(
      deps, log, [&](const std::string& line) { return getSMARTExInfo(*parser, line); });
  if (!devices) return nullptr;
  // Has to run before the two reads below, so that attributes and verdict are taken after the
  // waiting and not while a test has just begun.
  startAndCheckSMARTTest(*parser, *devices);
  getAllSMARTValues(*parser, *devices);
  getSMARTHealthResult(*parser, *devices);
  if (!devices->empty()) record->SMARTShortTestData = std::move(*devices);
  return record;
}

std::pair<model::SMARTRaidShortTestDeviceData, Error> SMARTRaidShortTestCatalog::getSMARTExInfo(
    procParser::Parser& parser, const std::string& line) {
  model::SMARTRaidShortTestDeviceData device;
  auto identified = identifyDrive(deps, parser, line);
  if (!identified) return {device, identified.error()};
  if (!*identified) return {device, nullptr};
  const auto& [drive, data] = **identified;
  fillIdentity(device, drive, data);
  device.DeviceModel = valueOf(data, "Device Model");
  device.FirmwareVersion = valueOf(data, "Firmware Version");
  return {device, nullptr};
}

void SMARTRaidShortTestCatalog::startAndCheckSMARTTest(
    procParser::Parser& parser, std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  auto env = deps.GetEnv();
  for (auto& device : devices) {
    // A drive whose test did not start is not polled and keeps its test results empty, which also
    // spares the half-hour wait.
    if (!isValidSmartTestCommand(device)) continue;
    // The limit counts per drive, and drives are handled in turn: 30 polls of 60 s are 30 minutes,
    // so four drives that never show an end take two hours of sleeping.
    for (int poll = 0; poll < testPollLimit; ++poll) {
      // Sleeps before the first read, because a log read right after the start could still show an
      // earlier test as its newest entry.
      env->Sleep(testPollInterval);
      auto [result, err] = getSMARTTestResults(parser, device.DeviceType, device.DeviceName);
      device.SMARTTestResults = std::move(result);
      // A failed log read ends the polling and leaves an empty result, as the line above has
      // already replaced the previous one. When the limit runs out, the last entry read stays.
      if (err || testEnded(device.SMARTTestResults)) break;
    }
  }
}

bool SMARTRaidShortTestCatalog::isValidSmartTestCommand(
    const model::SMARTRaidShortTestDeviceData& device) {
  auto run = deps.GetEnv()->GetCommandReader(
      "smartctl", smartctlArgs({"-t", "short"}, device.DeviceType, device.DeviceName));
  (void)run.stream->Close();  // a captured output: closing it cannot fail
  return run.err == nullptr;
}

std::pair<model::SMARTShortTestResults, Error> SMARTRaidShortTestCatalog::getSMARTTestResults(
    procParser::Parser& parser, const std::string& type, const std::string& name) {
  auto entries = util::getCommandData(deps, parser, selfTestLogConfig(), "smartctl",
                                      smartctlArgs({"-l", "selftest"}, type, name));
  if (!entries) return {{}, entries.error()};
  return {newestTestResult(*entries), nullptr};
}

void SMARTRaidShortTestCatalog::getAllSMARTValues(
    procParser::Parser& parser, std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  for (auto& device : devices) {
    auto table = util::getCommandData(deps, parser, attributeTableConfig(), "smartctl",
                                      smartctlArgs({"-A"}, device.DeviceType, device.DeviceName));
    // On failure the attributes stay as they were and the loop moves on to the next drive.
    if (table) device.SMARTAttributes = parseSMARTValuesAfterShortTest(*table);
  }
}

void SMARTRaidShortTestCatalog::getSMARTHealthResult(
    procParser::Parser& parser, std::vector<model::SMARTRaidShortTestDeviceData>& devices) {
  for (auto& device : devices) {
    // A failed run printed nothing, so it leaves the verdict empty like an output without one.
    auto health = util::getCommandData(deps, parser, keyValueConfig(), "smartctl",
                                       smartctlArgs({"-H"}, device.DeviceType, device.DeviceName));
    if (health)
      device.HealthStatus = valueOf(*health, "SMART overall-health self-assessment test result");
  }
}

}  // namespace kelvane::dal::raid
