#pragma once
// The drive list another component of the agent writes for the SMART routes.
#include <cstddef>
#include <string>
#include <vector>

#include "env/env.h"
#include "exception/error.h"

namespace kelvane::collectors::smart {

inline constexpr const char* smartDrivesDir = "/opt/Morvath/tmptools/SMART/";
inline constexpr const char* smartDrivesFile = "smartctl_drives";
// A line per drive: a list many times longer than any machine's is none.
inline constexpr size_t smartDrivesMaxBytes = 1 << 20;

// The directory and the file name joined as they stand: the directory ends with its slash.
std::string smartDrivesPath();

// Every line of the file, empty ones included, without line ends. Reading stops quietly at a
// line too long for the line reader; the lines before it are kept. Only a file that cannot be
// opened is an error, and so is one that others than root and the plug-in's user could have
// written: its lines name programs that run as root.
Result<std::vector<std::string>> getSMARTDrives(env::Env& env, const std::string& path);

}  // namespace kelvane::collectors::smart
