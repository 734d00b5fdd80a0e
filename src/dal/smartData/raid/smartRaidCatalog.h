#pragma once
// The SMART health answer: every listed drive's identity, its smartctl exit-code verdict and
// ten attributes of its table.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dal/dependencies.h"
#include "model/smartRaidData.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"

namespace kelvane::dal::raid {

struct SMARTRaidCatalog {
  SmartDataDalDependencies& deps;
  logger::Log& log;

  // No record (null) and no error when the drive list cannot be read.
  Result<std::shared_ptr<model::SMARTRaidData>> GetData();

  // The device a drive-list line names; empty when the line names none or its identification
  // has no serial number, with the error of an identification program that failed.
  std::pair<model::SMARTRaidDeviceData, Error> getSMARTInfo(procParser::Parser& parser,
                                                            const std::string& line);
  // Sets each device's error code, status and message from smartctl's exit status.
  void getSMARTErrorInfo(std::vector<model::SMARTRaidDeviceData>& devices);
  // Sets each device's ten attributes; a drive whose table cannot be read or parsed keeps
  // empty ones, and the drives after it are still read.
  void getSMARTValues(procParser::Parser& parser, std::vector<model::SMARTRaidDeviceData>& devices);
};

SMARTRaidCatalog GetCatalog(SmartDataDalDependencies& deps);

}  // namespace kelvane::dal::raid
