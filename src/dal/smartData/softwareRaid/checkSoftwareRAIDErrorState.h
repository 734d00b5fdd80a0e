#pragma once
#include <string_view>

namespace kelvane::dal::softwareRaid {

// Whether a member map of /proc/mdstat (the bracketed run of U and _ after an array's member
// counts) marks a member missing or failed with "_".
bool checkSoftwareRAIDErrorState(std::string_view mdstat);

}  // namespace kelvane::dal::softwareRaid
