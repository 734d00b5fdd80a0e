#pragma once
// Reading and writing a descriptor that may be non-blocking, as an agent may hand over the
// standard streams: "try again" waits until the descriptor is ready instead of failing, and
// interrupted calls are resumed.
#include <chrono>
#include <cstddef>
#include <expected>
#include <string_view>

namespace kelvane::utils {

// Reads up to n bytes: how many (0 at the end of the input), or the errno of the failure.
std::expected<size_t, int> ReadSome(int fd, char* buf, size_t n);

// Writes all of data: 0, or the errno of the write that failed.
[[nodiscard]] int WriteAll(int fd, std::string_view data);

// Writes all of data by the deadline: 0, ETIMEDOUT when some is left at the deadline, or the
// errno of the write that failed. A pipe or a socket is written without blocking, whatever the
// mode of the descriptor (which whoever shares it would see changed), and waited for until the
// deadline at most; anything else is written as WriteAll writes it.
[[nodiscard]] int WriteAllBy(int fd, std::string_view data,
                             std::chrono::steady_clock::time_point deadline);

}  // namespace kelvane::utils
