#pragma once
// The process's standard input and output as streams.
#include "utils/stream.h"

namespace kelvane::utils {

utils::Reader& StandardInput();
utils::Writer& StandardOutput();
// Whether a write to standard output was tried, successful or not: after that, no second answer
// may follow the first.
bool AnswerWritten();

// A stream over a file descriptor, resuming interrupted and partial transfers and waiting out
// "try again" on a non-blocking one.
class fdStream final : public utils::Reader, public utils::Writer {
 public:
  explicit fdStream(int fd) : fd_(fd) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Write(std::string_view data) override;
  bool Written() const { return written_; }

 private:
  int fd_;
  bool written_ = false;
};

}  // namespace kelvane::utils
