#include "utils/fdIO.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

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
