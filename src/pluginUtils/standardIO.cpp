#include "pluginUtils/standardIO.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvane::pluginUtils {

Result<size_t> fdStream::Read(char* buf, size_t n) {
  for (;;) {
    ssize_t got = ::read(fd_, buf, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return Fail(errors::New(std::string("read: ") + std::strerror(errno)));
  }
}

Error fdStream::Write(std::string_view data) {
  while (!data.empty()) {
    ssize_t put = ::write(fd_, data.data(), data.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errors::New(std::string("write: ") + std::strerror(errno));
    }
    data.remove_prefix(static_cast<size_t>(put));
  }
  return nullptr;
}

utils::Reader& StandardIOReaderImpl::GetReader() const {
  static fdStream in(0);
  return in;
}

utils::Writer& StandardIOWriterImpl::GetWriter() const {
  static fdStream out(1);
  return out;
}

}  // namespace kelvane::pluginUtils
