#pragma once
// Work beside the calling thread. Where no thread can be started (a thread or process limit, or
// a security profile that refuses the call the C library starts threads with), the work runs in
// the calling thread instead: later, but it runs.
#include <cstddef>
#include <functional>
#include <span>

namespace kelvane::utils {

// Starts fn on a detached thread of its own; false, with fn not run, when none could start.
[[nodiscard]] bool StartDetached(const std::function<void()>& fn);

// Runs every task, at most atOnce of them at the same time, the calling thread among them, and
// returns once all have ended. Tasks start in their order. What a task throws is thrown here,
// the first task's first, after all have ended.
void RunSideBySide(std::span<const std::function<void()>> tasks, size_t atOnce);

}  // namespace kelvane::utils
