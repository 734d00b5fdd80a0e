/*
 * Serves standard input and output from one static stream each, so the bound set through one
 * function and the flag read through another belong to the same output stream. The descriptor
 * helpers report an errno, which is turned into an error text here.
 */
#include "utils/standardIO.h"

#include <cerrno>
#include <string>

#include "exception/osError.h"
#include "utils/fdIO.h"

namespace kelvane::utils {

Result<size_t> fdStream::Read(char* buf, size_t n) {
  auto got = utils::ReadSome(fd_, buf, n);
  if (!got) return Fail(errors::New("read: " + errors::OSErrorText(got.error())));
  return *got;
}

Error fdStream::Write(std::string_view data) {
  if (bound_.count() <= 0) {
    written_ = true;
    int err = utils::WriteAll(fd_, data);
    return err == 0 ? nullptr : errors::New("write: " + errors::OSErrorText(err));
  }
  // Fixed at the first write and then shared: with a bound of 60 s and a first write at second 10,
  // a later write must also end by second 70.
  if (!written_) deadline_ = std::chrono::steady_clock::now() + bound_;
  written_ = true;
  int err = utils::WriteAllBy(fd_, data, deadline_);
  if (err == ETIMEDOUT) {
    return errors::New("write: not taken by the reader within " + std::to_string(bound_.count()) +
                       " s");
  }
  return err == 0 ? nullptr : errors::New("write: " + errors::OSErrorText(err));
}

utils::Reader& StandardInput() {
  static fdStream in(0);
  return in;
}

namespace {
fdStream& standardOutput() {
  static fdStream out(1, std::chrono::seconds(60));
  return out;
}
}  // namespace

utils::Writer& StandardOutput() { return standardOutput(); }

void SetAnswerWriteBound(std::chrono::seconds bound) { standardOutput().SetWriteBound(bound); }

bool AnswerWritten() { return standardOutput().Written(); }

}  // namespace kelvane::utils
