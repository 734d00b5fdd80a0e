#pragma once
// The SMART health answer: every listed drive's identity, its smartctl exit-code verdict and
// ten attributes of its table.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collectors/platform.h"
#include "model/smartRaidData.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::collectors::smart {

struct healthReader {
  const Platform& platform;
  logger::Log& log;

  // No record (null) and no error when the drive list cannot be read.
  Result<std::shared_ptr<model::SMARTRaidData>> GetData();

  // The device a drive-list line names; empty when the line names none or its identification
  // has no serial number, with the error of an identification program that failed.
  std::pair<model::SMARTRaidDeviceData, Error> getSMARTInfo(const std::string& line);
  // Sets the device's error code, status and message from smartctl's exit status.
  void getSMARTErrorInfo(model::SMARTRaidDeviceData& device);
  // Sets the device's ten attributes; a drive whose table cannot be read or parsed keeps empty
  // ones (and the other drives are read all the same).
  void getSMARTValues(model::SMARTRaidDeviceData& device);
};

}  // namespace kelvane::collectors::smart

namespace kelvane::collectors {

// The SMART health of every listed drive; null when the drive list cannot be read.
Result<std::shared_ptr<model::SMARTRaidData>> CollectSmart(const Platform& platform);

}  // namespace kelvane::collectors
