/*
 * Builds the SMART record in passes over one device vector. GetData has getSMARTInfo turn each
 * drive-list line into a device, then runs smartctl twice per device: getSMARTErrorInfo uses just
 * the exit status, getSMARTValues the attribute table. Both later passes address a drive by the
 * DeviceType and DeviceName already in its entry, so identification has to come first.
 */
#include "dal/smartData/raid/smartRaidCatalog.h"

#include "dal/recordDefaults.h"
#include "dal/smartData/raid/errorCodes.h"
#include "dal/smartData/raid/identification.h"
#include "dal/smartData/raid/listedDrives.h"
#include "dal/smartData/raid/smartValues.h"
#include "dal/util/dalUtil.h"
#include "runtime/logger/logger.h"
#include "utils/transaction.h"

namespace kelvane::dal::raid {

SMARTRaidCatalog GetCatalog(SmartDataDalDependencies& deps) {
  return SMARTRaidCatalog{deps, logger::Get()};
}

Result<std::shared_ptr<model::SMARTRaidData>> SMARTRaidCatalog::GetData() {
  log.Debug(utils::Transaction(), "GetData for SMART Raid");
  auto record = std::make_shared<model::SMARTRaidData>();
  record->CreatedBy = kCreatedBy;
  record->LastAccessedDateUTC = record->CreateTimeUTC = json::Time::NowUTC();

  auto parser = deps.GetParser();
  auto devices = getListedDevices<model::SMARTRaidDeviceData>(
      deps, log, [&](const std::string& line) { return getSMARTInfo(*parser, line); });
  if (!devices) return nullptr;
  getSMARTErrorInfo(*devices);
  getSMARTValues(*parser, *devices);
  // Moved out last, since both passes above edit the vector in place. A readable list that gave no
  // devices still returns a record, with SMARTData left as constructed.
  if (!devices->empty()) record->SMARTData = std::move(*devices);
  return record;
}

std::pair<model::SMARTRaidDeviceData, Error> SMARTRaidCatalog::getSMARTInfo(
    procParser::Parser& parser, const std::string& line) {
  model::SMARTRaidDeviceData device;
  auto identified = identifyDrive(deps, parser, line);
  if (!identified) return {device, identified.error()};
  // A line that names no drive is not a failure: the blank device goes back with a null error.
  if (!*identified) return {device, nullptr};
  const auto& [drive, data] = **identified;
  fillIdentity(device, drive, data);
  if (!device.SerialNumber.empty()) device.Protocol = checkProtocol(data);
  return {device, nullptr};
}

void SMARTRaidCatalog::getSMARTErrorInfo(std::vector<model::SMARTRaidDeviceData>& devices) {
  auto env = deps.GetEnv();
  for (auto& device : devices) {
    // Only the exit status matters; "-q silent" keeps smartctl from printing anything.
    auto run = env->RunCommand(
        "smartctl", smartctlArgs({"-A", "-q", "silent"}, device.DeviceType, device.DeviceName));
    // A negative status is no exit code to look up, so the device keeps its code, status and
    // message as they were.
    if (run.ExitStatus < 0) continue;
    device.ErrorCode = exitCodeText(run.ExitStatus);
    auto mapping = lookupErrorCode(device.ErrorCode);
    device.Status = mapping.errStatus;
    device.ErrorMessage = mapping.errString;
  }
}

void SMARTRaidCatalog::getSMARTValues(procParser::Parser& parser,
                                      std::vector<model::SMARTRaidDeviceData>& devices) {
  for (auto& device : devices) {
    auto table = util::getCommandData(deps, parser, attributeTableConfig(), "smartctl",
                                      smartctlArgs({"-A"}, device.DeviceType, device.DeviceName));
    if (table) setSMARTValues(device, *table);
  }
}

}  // namespace kelvane::dal::raid
