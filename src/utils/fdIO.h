#pragma once
// Reading and writing a descriptor that may be non-blocking, as an agent may hand over the
// standard streams: "try again" waits until the descriptor is ready instead of failing, and
// interrupted calls are resumed.
#include <cstddef>
#include <expected>
#include <string_view>

namespace kelvane::utils {

// Reads up to n bytes: how many (0 at the end of the input), or the errno of the failure.
std::expected<size_t, int> ReadSome(int fd, char* buf, size_t n);

// Writes all of data: 0, or the errno of the write that failed.
[[nodiscard]] int WriteAll(int fd, std::string_view data);

}  // namespace kelvane::utils
