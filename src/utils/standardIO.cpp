/*
 * Turns descriptors 0 and 1 into process-wide streams; the errno of a failed transfer becomes an
 * error text that begins with "read: " or "write: ".
 */
#include "utils/standardIO.h"

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::utils {

Result<size_t> fdStream::Read(char* buf, size_t n) {
  auto got = utils::ReadSome(fd_, buf, n);
  if (!got) return Fail(errors::New("read: " + errors::OSErrorText(got.error())));
  return *got;
}

Error fdStream::Write(std::string_view data) {
  // Set before the transfer, because a write that fails may already have sent part of the data.
  written_ = true;
  int err = utils::WriteAll(fd_, data);
  return err == 0 ? nullptr : errors::New("write: " + errors::OSErrorText(err));
}

utils::Reader& StandardInput() {
  static fdStream in(0);
  return in;
}

namespace {
fdStream& standardOutput() {
  static fdStream out(1);
  return out;
}
}  // namespace

utils::Writer& StandardOutput() { return standardOutput(); }

bool AnswerWritten() { return standardOutput().Written(); }

}  // namespace kelvane::utils
