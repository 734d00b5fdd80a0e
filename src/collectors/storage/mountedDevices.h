#pragma once
// Which block devices the latest disk-information pass found mounted. One table for the whole
// process: the storage collection writes it while the performance collection may read it from
// another thread, so every access is locked.
#include <string>

namespace kelvane::collectors {

void setDeviceMounted(const std::string& name, bool mounted);

// False for a device never recorded.
bool isDeviceMounted(const std::string& name);

}  // namespace kelvane::collectors
