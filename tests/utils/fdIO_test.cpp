#include "utils/fdIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include "utils/standardIO.h"

namespace kelvane::utils {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Both ends of a pipe or of a socket pair, closed at the end.
struct channel {
  int read = -1;
  int write = -1;
  explicit channel(bool socket) {
    int fds[2];
    bool made = socket ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0
                       : ::pipe2(fds, O_CLOEXEC) == 0;
    if (made) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~channel() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  std::string drain() const {
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = ::read(read, buf, sizeof buf)) > 0;) all.append(buf, n);
    return all;
  }
};

const std::string kMuchMore(size_t{4} << 20, 'a');  // far more than a pipe or socket buffers

class BoundedWrite : public testing::TestWithParam<bool> {};

// A reader that takes nothing: the write gives up at the deadline with what fitted written,
// though the descriptor blocks.
TEST_P(BoundedWrite, FailsAtTheDeadlineWhenNothingIsRead) {
  channel c(GetParam());
  ASSERT_GE(c.write, 0);
  EXPECT_EQ(WriteAllBy(c.write, kMuchMore, steady_clock::now() + milliseconds(200)), ETIMEDOUT);
  EXPECT_EQ(::fcntl(c.write, F_GETFL) & O_NONBLOCK, 0) << "the descriptor's mode changed";
}

// A reader that starts late but takes everything before the deadline gets all of it.
TEST_P(BoundedWrite, WritesAllForAReaderThatKeepsUp) {
  channel c(GetParam());
  ASSERT_GE(c.write, 0);
  std::string got;
  std::thread reader([&] {
    std::this_thread::sleep_for(milliseconds(100));
    got = c.drain();
  });
  int err = WriteAllBy(c.write, kMuchMore, steady_clock::now() + std::chrono::seconds(20));
  ::close(c.write);
  c.write = -1;
  reader.join();
  EXPECT_EQ(err, 0);
  EXPECT_EQ(got.size(), kMuchMore.size());
}

TEST_P(BoundedWrite, AReaderThatLeftFailsTheWriteAtOnce) {
  channel c(GetParam());
  ASSERT_GE(c.write, 0);
  ::close(c.read);
  c.read = -1;
  auto before = std::signal(SIGPIPE, SIG_IGN);  // as the plug-in has it
  int err = WriteAllBy(c.write, kMuchMore, steady_clock::now() + std::chrono::seconds(20));
  std::signal(SIGPIPE, before);
  EXPECT_EQ(err, EPIPE);
}

INSTANTIATE_TEST_SUITE_P(Channels, BoundedWrite, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Socket" : "Pipe"; });

// The bound runs from the stream's first write: a later write gets only what is left of it.
TEST(fdStream, TheWriteBoundCoversAllWritesAndNamesItself) {
  channel c(false);
  ASSERT_GE(c.write, 0);
  fdStream out(c.write, std::chrono::seconds(1));
  EXPECT_EQ(out.Write("head"), nullptr);
  Error err = out.Write(kMuchMore);
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->Error(), "write: not taken by the reader within 1 s");
  EXPECT_TRUE(out.Written());
}

// The agent may hand over a non-blocking input and write the request a while later: the read
// waits for it to become readable. The writer keeps its end open until the read has returned
// (or, where the read never notices the request, for 5 s, after which the hang-up wakes it), so
// that only readability can end the wait in time.
TEST(ReadSome, EmptyNonBlockingInputWaitsForTheRequest) {
  channel c(false);
  ASSERT_GE(c.write, 0);
  ASSERT_EQ(::fcntl(c.read, F_SETFL, ::fcntl(c.read, F_GETFL) | O_NONBLOCK), 0);
  std::mutex mu;
  std::condition_variable returned;
  bool done = false;
  bool hungUp = false;
  std::thread agent([&] {
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_EQ(::write(c.write, "GET", 3), 3);
    std::unique_lock lock(mu);
    hungUp = !returned.wait_for(lock, std::chrono::seconds(5), [&] { return done; });
    ::close(c.write);
    c.write = -1;
  });
  char buf[16];
  auto got = ReadSome(c.read, buf, sizeof buf);
  {
    std::lock_guard lock(mu);
    done = true;
  }
  returned.notify_one();
  agent.join();
  ASSERT_TRUE(got.has_value()) << got.error();
  EXPECT_EQ(std::string(buf, *got), "GET");
  EXPECT_FALSE(hungUp) << "the read returned only when the writer hung up";
}

}  // namespace
}  // namespace kelvane::utils
