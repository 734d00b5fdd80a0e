/*
 * Runs a short self-test on each listed drive and reports what the drive says afterwards.
 * Identification goes side by side, the tests strictly one drive at a time, and the attribute
 * table and health verdict are read side by side again once the last wait is over. The device
 * records are carried through these three phases and moved into the answer at the end. A step that
 * fails for one drive leaves its fields empty and does not stop the others.
 */
#include "collectors/smart/shortTest.h"

#include "collectors/common/readParsed.h"
#include "collectors/recordDefaults.h"
#include "collectors/smart/identification.h"
#include "collectors/smart/listedDrives.h"
#include "collectors/smart/selfTestLog.h"
#include "collectors/smart/shortTestAttributes.h"
#include "collectors/smart/smartDrive.h"
#include "collectors/smart/smartValues.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::collectors::smart {

Result<std::shared_ptr<model::SMARTRaidShortTestData>> shortTestRunner::GetData() {
  log.Debug(utils::Transaction(), "GetData for SMART Raid Short Test");
  auto record = std::make_shared<model::SMARTRaidShortTestData>();
  record->CreatedBy = kCreatedBy;
  record->LastAccessedDateUTC = record->CreateTimeUTC = json::Time::NowUTC();

  // The completing step is empty on purpose: it would run on several drives at once, while the
  // tests have to follow one another.
  auto listed = getListedDevices<model::SMARTRaidShortTestDeviceData>(
      platform, log,
      [&](const Platform& drive, const std::string& line) {
        return shortTestRunner{drive, log}.getSMARTExInfo(line);
      },
      [](const Platform&, model::SMARTRaidShortTestDeviceData&) {});
  if (!listed) return nullptr;
  // The tests themselves run one drive after the other; what is read once they have ended is
  // read one drive beside the other.
  for (auto& [device, drive] : *listed) {
    shortTestRunner{drive, log}.startAndCheckSMARTTest(device);
  }
  // The loop above must have finished, since these figures are meant to show the drive after its
  // test.
  eachSideBySide(*listed, [&](listedDevice<model::SMARTRaidShortTestDeviceData>& l) {
    shortTestRunner one{l.platform, log};
    one.getAllSMARTValues(l.device);
    one.getSMARTHealthResult(l.device);
  });
  if (!listed->empty()) record->SMARTShortTestData = devicesOf(*listed);
  return record;
}

std::pair<model::SMARTRaidShortTestDeviceData, Error> shortTestRunner::getSMARTExInfo(
    const std::string& line) {
  model::SMARTRaidShortTestDeviceData device;
  auto identified = identifyDrive(platform, line);
  if (!identified) return {device, identified.error()};
  if (!*identified) return {device, nullptr};
  const auto& [drive, data] = **identified;
  // The type and name set here address the drive in each later command. Model and firmware are set
  // even without a serial number, but such a device is left out of the list.
  fillIdentity(device, drive, data);
  device.DeviceModel = valueOf(data, "Device Model");
  device.FirmwareVersion = valueOf(data, "Firmware Version");
  return {device, nullptr};
}

void shortTestRunner::startAndCheckSMARTTest(model::SMARTRaidShortTestDeviceData& device) {
  // When the test command failed there is nothing to wait for, so the results stay empty and no
  // poll is made.
  if (!isValidSmartTestCommand(device)) return;
  // With 30 polls of 60 seconds one drive holds up the next for about half an hour at most,
  // besides the time its commands take.
  for (int poll = 0; poll < testPollLimit; ++poll) {
    platform.env->Sleep(testPollInterval);
    auto [result, err] = getSMARTTestResults(device.DeviceType, device.DeviceName);
    // Stored on every poll, so a test that outlasts the limit still reports its latest progress. A
    // failed read gives an empty result, which replaces the one before it.
    device.SMARTTestResults = std::move(result);
    if (err || testEnded(device.SMARTTestResults)) break;
  }
}

// Judges the start command alone: smartctl returns once the drive has accepted the test, which
// then runs inside the drive.
bool shortTestRunner::isValidSmartTestCommand(const model::SMARTRaidShortTestDeviceData& device) {
  auto run = platform.env->GetCommandReader(
      "smartctl", smartctlArgs({"-t", "short"}, device.DeviceType, device.DeviceName));
  (void)run.stream->Close();  // a captured output: closing it cannot fail
  return run.err == nullptr;
}

std::pair<model::SMARTShortTestResults, Error> shortTestRunner::getSMARTTestResults(
    const std::string& type, const std::string& name) {
  auto entries = RunParsedCommand(platform, selfTestLogConfig(), "smartctl",
                                  smartctlArgs({"-l", "selftest"}, type, name));
  if (!entries) return {{}, entries.error()};
  return {newestTestResult(*entries), nullptr};
}

void shortTestRunner::getAllSMARTValues(model::SMARTRaidShortTestDeviceData& device) {
  auto table = RunParsedCommand(platform, attributeTableConfig(), "smartctl",
                                smartctlArgs({"-A"}, device.DeviceType, device.DeviceName));
  if (table) device.SMARTAttributes = parseSMARTValuesAfterShortTest(*table);
}

void shortTestRunner::getSMARTHealthResult(model::SMARTRaidShortTestDeviceData& device) {
  // A failed run printed nothing, so it leaves the verdict empty like an output without one.
  auto health = RunParsedCommand(platform, keyValueConfig(), "smartctl",
                                 smartctlArgs({"-H"}, device.DeviceType, device.DeviceName));
  // A line such as "SMART overall-health self-assessment test result: PASSED" gives "PASSED", the
  // piece after the colon.
  if (health)
    device.HealthStatus = valueOf(*health, "SMART overall-health self-assessment test result");
}

}  // namespace kelvane::collectors::smart

namespace kelvane::collectors {

Result<std::shared_ptr<model::SMARTRaidShortTestData>> CollectSmartShortTest(
    const Platform& platform) {
  return smart::shortTestRunner{platform, logger::Get()}.GetData();
}

}  // namespace kelvane::collectors
