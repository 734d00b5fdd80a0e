#pragma once
// The drives of the drive list, each identified by the program its line names.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "collectors/platform.h"
#include "collectors/smart/smartDrive.h"
#include "collectors/smart/smartDrives.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"
#include "utils/transaction.h"

namespace kelvane::collectors::smart {

struct identifiedDrive {
  smartDrive drive;
  procParser::Data identification;  // the program's "-i" output, parsed as "key: value" lines
};

// Runs the line's program with "-i" on its drive and parses what it printed. Nothing (and no
// error) for a line that names no drive; the program's failure is the error.
Result<std::optional<identifiedDrive>> identifyDrive(const Platform& platform,
                                                     std::string_view line);

// One device per line of the drive list that identify turns into a device with a serial
// number, in list order; each other line is logged and left out. Nothing when the list cannot
// be read.
template <class Device, class Identify>
std::optional<std::vector<Device>> getListedDevices(const Platform& platform, logger::Log& log,
                                                    Identify&& identify) {
  std::string path = smartDrivesPath();
  auto lines = getSMARTDrives(*platform.env, path);
  if (!lines) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "Reading smart drives  File %v Error %v", path, lines.error());
    return std::nullopt;
  }
  std::vector<Device> devices;
  for (const auto& line : *lines) {
    std::pair<Device, Error> found = identify(line);
    if (found.second || found.first.SerialNumber.empty()) {
      log.Error(utils::Transaction(), "Unable to fetch Data",
                "Error in getting Smart info for value %v and Error %v", line, found.second);
      continue;
    }
    devices.push_back(std::move(found.first));
  }
  return devices;
}

}  // namespace kelvane::collectors::smart
