#pragma once
#include <string_view>

namespace kelvane::utils {

// Writes all of data to the descriptor, resuming after interruptions and short writes; 0, or
// the errno of the write that failed.
[[nodiscard]] int WriteAll(int fd, std::string_view data);

}  // namespace kelvane::utils
