/*
 * Builds the SMART health record from the drive list. A line is first identified, and just a
 * device that came back with a serial number is then asked for its exit status and its attribute
 * table. Both steps run side by side on several drives, so each makes its own reader around that
 * drive's platform and shares only the log.
 */
#include "collectors/smart/health.h"

#include "collectors/common/readParsed.h"
#include "collectors/recordDefaults.h"
#include "collectors/smart/errorCodes.h"
#include "collectors/smart/identification.h"
#include "collectors/smart/listedDrives.h"
#include "collectors/smart/smartValues.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::collectors::smart {

Result<std::shared_ptr<model::SMARTRaidData>> healthReader::GetData() {
  log.Debug(utils::Transaction(), "GetData for SMART Raid");
  auto record = std::make_shared<model::SMARTRaidData>();
  record->CreatedBy = kCreatedBy;
  record->LastAccessedDateUTC = record->CreateTimeUTC = json::Time::NowUTC();

  // Each drive's identification, exit code and attributes, one drive beside the other.
  auto listed = getListedDevices<model::SMARTRaidDeviceData>(
      platform, log,
      [&](const Platform& drive, const std::string& line) {
        return healthReader{drive, log}.getSMARTInfo(line);
      },
      [&](const Platform& drive, model::SMARTRaidDeviceData& device) {
        healthReader one{drive, log};
        // Both calls address the drive by the DeviceType and DeviceName that identification filled
        // in, so they cannot run before it.
        one.getSMARTErrorInfo(device);
        one.getSMARTValues(device);
      });
  // getListedDevices has already logged why the list could not be read, so the caller gets a null
  // record and no error.
  if (!listed) return nullptr;
  if (!listed->empty()) record->SMARTData = devicesOf(*listed);
  return record;
}

std::pair<model::SMARTRaidDeviceData, Error> healthReader::getSMARTInfo(const std::string& line) {
  model::SMARTRaidDeviceData device;
  auto identified = identifyDrive(platform, line);
  if (!identified) return {device, identified.error()};
  if (!*identified) return {device, nullptr};
  const auto& [drive, data] = **identified;
  fillIdentity(device, drive, data);
  // Without a serial number fillIdentity left the device untouched, and getListedDevices drops it.
  if (!device.SerialNumber.empty()) device.Protocol = checkProtocol(data);
  return {device, nullptr};
}

void healthReader::getSMARTErrorInfo(model::SMARTRaidDeviceData& device) {
  // Only the exit status matters; "-q silent" keeps smartctl from printing anything.
  auto run = platform.env->RunCommand(
      "smartctl", smartctlArgs({"-A", "-q", "silent"}, device.DeviceType, device.DeviceName));
  // A negative status holds no smartctl bits, so code, status and message stay as they were.
  if (run.ExitStatus < 0) return;
  // The table is keyed by hexadecimal text: status 64 is looked up as "40", not "64".
  device.ErrorCode = exitCodeText(run.ExitStatus);
  auto mapping = lookupErrorCode(device.ErrorCode);
  device.Status = mapping.errStatus;
  device.ErrorMessage = mapping.errString;
}

void healthReader::getSMARTValues(model::SMARTRaidDeviceData& device) {
  auto table = RunParsedCommand(platform, attributeTableConfig(), "smartctl",
                                smartctlArgs({"-A"}, device.DeviceType, device.DeviceName));
  if (table) setSMARTValues(device, *table);
}

}  // namespace kelvane::collectors::smart

namespace kelvane::collectors {

Result<std::shared_ptr<model::SMARTRaidData>> CollectSmart(const Platform& platform) {
  return smart::healthReader{platform, logger::Get()}.GetData();
}

}  // namespace kelvane::collectors
