/*
 * Runs work on extra threads with the calling thread taking part. The calling thread and its
 * helpers draw task indexes from one atomic counter, so a task is claimed once and in order. What
 * a task throws is kept in that task's own slot and rethrown after the joins, since the helpers
 * use this call's locals by reference.
 */
#include "utils/sideBySide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvane::utils {

bool StartDetached(const std::function<void()>& fn) {
  try {
    std::thread(fn).detach();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void RunSideBySide(std::span<const std::function<void()>> tasks, size_t atOnce) {
  std::atomic<size_t> next{0};
  std::vector<std::exception_ptr> thrown(tasks.size());
  auto work = [&] {
    for (size_t i = next++; i < tasks.size(); i = next++) {
      try {
        tasks[i]();
      } catch (...) {
        thrown[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  size_t wanted = std::min(atOnce, tasks.size());
  helpers.reserve(wanted);
  // Starts at 1 because the calling thread is one of the workers: 10 tasks with atOnce 4 start 3
  // helpers.
  for (size_t k = 1; k < wanted; ++k) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // those that started, and this thread, take the rest
    }
  }
  work();
  for (auto& helper : helpers) helper.join();
  for (const auto& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace kelvane::utils
