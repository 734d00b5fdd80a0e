#include "utils/fdIO.h"

#include <limits.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace kelvane::utils {
namespace {

// After a failed transfer: 0 when it is worth trying again (it was interrupted, or the
// descriptor was not ready and now is), else the errno to fail with.
int waitToRetry(int fd, short events) {
  int err = errno;
  if (err == EINTR) return 0;
  if (err != EAGAIN && err != EWOULDBLOCK) return err;
  pollfd p{fd, events, 0};
  while (::poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

enum class sinkKind { pipe, socket, other };

sinkKind kindOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return sinkKind::other;
  if (S_ISFIFO(st.st_mode)) return sinkKind::pipe;
  if (S_ISSOCK(st.st_mode)) return sinkKind::socket;
  return sinkKind::other;
}

// One write that fails with EAGAIN where a pipe or socket has no room, instead of blocking.
ssize_t writeNoWait(int fd, sinkKind kind, std::string_view data) {
  if (kind == sinkKind::socket) return ::send(fd, data.data(), data.size(), MSG_DONTWAIT);
  if (kind == sinkKind::other) return ::write(fd, data.data(), data.size());
  iovec chunk{const_cast<char*>(data.data()), data.size()};
  ssize_t n = ::pwritev2(fd, &chunk, 1, -1, RWF_NOWAIT);
  if (n >= 0 || errno != EOPNOTSUPP) return n;
  // A kernel whose pipes do not take RWF_NOWAIT: a pipe that polls writable has room for
  // PIPE_BUF bytes at least.
  pollfd p{fd, POLLOUT, 0};
  if (::poll(&p, 1, 0) <= 0) {
    errno = EAGAIN;
    return -1;
  }
  return ::write(fd, data.data(), std::min(data.size(), size_t{PIPE_BUF}));
}

}  // namespace

int WriteAllBy(int fd, std::string_view data, std::chrono::steady_clock::time_point deadline) {
  const sinkKind kind = kindOf(fd);
  while (!data.empty()) {
    ssize_t n = writeNoWait(fd, kind, data);
    if (n >= 0) {
      data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return ETIMEDOUT;
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), INT_MAX))) < 0 &&
        errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

std::expected<size_t, int> ReadSome(int fd, char* buf, size_t n) {
  for (;;) {
    ssize_t got = ::read(fd, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (int err = waitToRetry(fd, POLLIN)) return std::unexpected(err);
  }
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n >= 0) {
      data.remove_prefix(static_cast<size_t>(n));
    } else if (int err = waitToRetry(fd, POLLOUT)) {
      return err;
    }
  }
  return 0;
}

}  // namespace kelvane::utils
