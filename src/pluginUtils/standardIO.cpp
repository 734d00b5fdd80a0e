/*
 * Wraps descriptors 0 and 1 as streams and turns system error numbers into errors that name the
 * failed operation.
 */
#include "pluginUtils/standardIO.h"

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::pluginUtils {

Result<size_t> fdStream::Read(char* buf, size_t n) {
  auto got = utils::ReadSome(fd_, buf, n);
  if (!got) return Fail(errors::New("read: " + errors::OSErrorText(got.error())));
  return *got;
}

Error fdStream::Write(std::string_view data) {
  // Set before the attempt, so a write that fails part way counts too.
  written_ = true;
  int err = utils::WriteAll(fd_, data);
  return err == 0 ? nullptr : errors::New("write: " + errors::OSErrorText(err));
}

utils::Reader& StandardIOReaderImpl::GetReader() const {
  static fdStream in(0);
  return in;
}

namespace {
// GetWriter and Written share this one object.
fdStream& standardOutput() {
  static fdStream out(1);
  return out;
}
}  // namespace

utils::Writer& StandardIOWriterImpl::GetWriter() const { return standardOutput(); }

bool StandardIOWriterImpl::Written() const { return standardOutput().Written(); }

}  // namespace kelvane::pluginUtils
