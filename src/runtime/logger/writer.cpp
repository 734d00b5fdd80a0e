/*
 * Carries log text to file descriptors, turning the error number of a failed write into an Error,
 * and hands out the shared process-wide writers.
 */
#include "runtime/logger/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::logger {

kelvane::Error WriteAll(int fd, std::string_view data) {
  int err = utils::WriteAll(fd, data);
  return err == 0 ? nullptr : errors::New("write: " + errors::OSErrorText(err));
}

kelvane::Error FdWriter::Write(std::string_view data) {
  // The lock belongs to this object, so two FdWriters on one descriptor do not exclude each other.
  std::lock_guard lock(mu_);
  return WriteAll(fd_, data);
}

// Leaked on purpose: a line logged while statics are destroyed must still find its output.
const std::shared_ptr<utils::Writer>& Stdout() {
  // A function-local static is initialized once even when several threads make the first call
  // together.
  static auto* w = new std::shared_ptr<utils::Writer>(std::make_shared<FdWriter>(STDOUT_FILENO));
  return *w;
}

const std::shared_ptr<utils::Writer>& Stderr() {
  static auto* w = new std::shared_ptr<utils::Writer>(std::make_shared<FdWriter>(STDERR_FILENO));
  return *w;
}

const std::shared_ptr<utils::Writer>& Discard() {
  static auto* w = new std::shared_ptr<utils::Writer>(std::make_shared<discardWriter>());
  return *w;
}

}  // namespace kelvane::logger
