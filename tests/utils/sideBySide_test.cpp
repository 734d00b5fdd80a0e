/*
 * Runs lists of small tasks through RunSideBySide and checks how often each ran, how many
 * overlapped and which exception reaches the caller; a last test checks that StartDetached uses
 * another thread. The tasks report through locals captured by reference, so the checks rely on
 * every task having ended when RunSideBySide returns.
 */
#include "utils/sideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kelvane::utils {
namespace {

struct BoundCase {
  size_t tasks;
  size_t atOnce;
};

class SideBySide : public testing::TestWithParam<BoundCase> {};

// Each task runs once, and no more of them run at the same time than allowed.
TEST_P(SideBySide, RunsEveryTaskOnceWithinTheBound) {
  const auto [count, atOnce] = GetParam();
  std::vector<int> runs(count, 0);
  std::atomic<size_t> running{0}, most{0};
  std::vector<std::function<void()>> tasks;
  for (size_t i = 0; i < count; ++i) {
    tasks.push_back([&, i] {
      size_t now = ++running;
      // Raises most to now without a lock: a failed exchange reloads seen, and the loop ends once
      // the stored peak is at least now.
      for (size_t seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      // Holds the task open so that others overlap with it; instant tasks could hide a broken
      // bound.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      // Each task writes only its own element, so plain ints need no lock.
      ++runs[i];
      --running;
    });
  }
  RunSideBySide(tasks, atOnce);
  EXPECT_EQ(runs, std::vector<int>(count, 1));
  EXPECT_LE(most.load(), atOnce);
}

INSTANTIATE_TEST_SUITE_P(Table, SideBySide,
                         testing::Values(BoundCase{0, 4}, BoundCase{1, 4}, BoundCase{7, 1},
                                         BoundCase{7, 3}, BoundCase{3, 16}));

TEST(SideBySide, WhatATaskThrowsComesOutAfterAllHaveEnded) {
  std::atomic<int> ended{0};
  std::vector<std::function<void()>> tasks{
      [&] { ++ended; },
      [&] {
        ++ended;
        throw std::runtime_error("second");
      },
      [&] {
        ++ended;
        throw std::logic_error("third");
      },
      [&] {
        // Ends last, so a call that returned at the first exception would leave ended below 4.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++ended;
      },
  };
  try {
    RunSideBySide(tasks, 4);
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second");
  }
  EXPECT_EQ(ended.load(), 4);
}

TEST(StartDetached, RunsTheWorkOnAnotherThread) {
  std::promise<std::thread::id> ran;
  // Stops here if no thread started, since get() below would then wait forever.
  ASSERT_TRUE(StartDetached([&] { ran.set_value(std::this_thread::get_id()); }));
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
}

}  // namespace
}  // namespace kelvane::utils
