#pragma once
// The sensors answer from what `sensors` prints: each chip with its temperature and core
// readings.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dal/dependencies.h"
#include "dal/smartData/sensors/sensorsOutput.h"
#include "model/sensors.h"
#include "runtime/logger/logger.h"

namespace kelvane::dal::sensors {

struct SensorsDataCatalog {
  SmartDataDalDependencies& deps;
  logger::Log& log;

  // No record (null) and no error when `sensors` is missing, fails or prints no chip.
  Result<std::shared_ptr<model::Sensors>> GetData();
};

SensorsDataCatalog GetCatalog(SmartDataDalDependencies& deps);

// Runs `sensors`; "lm-sensors missing" when it cannot run or fails.
Result<SensorsOutput> readSensorsOutput(env::Env& env);

struct chipData {
  std::vector<model::SensorInfoType> readings;
  std::string name;
  std::string adapter;
};
chipData getChipData(const SensorsChip& chip, std::string name);

// The text as UTF-8 without its invalid bytes and without U+FFFD: a degree sign printed in a
// single-byte character set disappears, a UTF-8 one stays.
std::string removeReplacementCharacters(std::string_view text);

}  // namespace kelvane::dal::sensors
