#pragma once
// The drives of the drive list, each identified by the program its line names.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "collectors/platform.h"
#include "collectors/smart/driveEnv.h"
#include "collectors/smart/smartDrive.h"
#include "collectors/smart/smartDrives.h"
#include "procParser/parser.h"
#include "runtime/logger/log.h"
#include "utils/sideBySide.h"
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

// How many drives are asked at the same time: smartctl mostly waits for its drive, and a host
// with dozens of drives would otherwise wait for each of them in turn.
inline constexpr size_t drivesAtOnce = 16;

// A device of the drive list with its own way to the system (see driveEnv).
template <class Device>
struct listedDevice {
  Device device;
  Platform platform;
};

// Calls work(item) for every item, drivesAtOnce of them at the same time.
template <class Item, class Work>
void eachSideBySide(std::vector<Item>& items, Work&& work) {
  std::vector<std::function<void()>> tasks;
  tasks.reserve(items.size());
  for (auto& item : items) tasks.emplace_back([&work, &item] { work(item); });
  utils::RunSideBySide(tasks, drivesAtOnce);
}

// One device per line of the drive list that identify(drive's platform, line) turns into a
// device with a serial number, in list order, each then passed to complete(drive's platform,
// device); each other line is logged and left out. The lines are worked on side by side: the
// two steps log nothing, and the lines left out are logged afterwards, in list order, as one
// after the other would have. Nothing when the list cannot be read.
template <class Device, class Identify, class Complete>
std::optional<std::vector<listedDevice<Device>>> getListedDevices(const Platform& platform,
                                                                  logger::Log& log,
                                                                  Identify&& identify,
                                                                  Complete&& complete) {
  std::string path = smartDrivesPath();
  auto lines = getSMARTDrives(*platform.env, path);
  if (!lines) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "Reading smart drives  File %v Error %v", path, lines.error());
    return std::nullopt;
  }
  struct found {
    const std::string* line;
    listedDevice<Device> listed;
    Error err;
  };
  std::vector<found> all;
  all.reserve(lines->size());
  for (const auto& line : *lines) all.push_back({&line, {{}, drivePlatform(platform)}, nullptr});
  eachSideBySide(all, [&](found& f) {
    std::tie(f.listed.device, f.err) = identify(f.listed.platform, *f.line);
    if (!f.err && !f.listed.device.SerialNumber.empty())
      complete(f.listed.platform, f.listed.device);
  });
  std::vector<listedDevice<Device>> devices;
  for (auto& f : all) {
    if (f.err || f.listed.device.SerialNumber.empty()) {
      log.Error(utils::Transaction(), "Unable to fetch Data",
                "Error in getting Smart info for value %v and Error %v", *f.line, f.err);
      continue;
    }
    devices.push_back(std::move(f.listed));
  }
  return devices;
}

// The devices alone, in their order.
template <class Device>
std::vector<Device> devicesOf(std::vector<listedDevice<Device>>& listed) {
  std::vector<Device> devices;
  devices.reserve(listed.size());
  for (auto& l : listed) devices.push_back(std::move(l.device));
  return devices;
}

}  // namespace kelvane::collectors::smart
