#pragma once
// The process's standard input and output as streams.
#include <chrono>

#include "utils/stream.h"

namespace kelvane::utils {

utils::Reader& StandardInput();
utils::Writer& StandardOutput();
// Whether a write to standard output was tried, successful or not: after that, no second answer
// may follow the first.
bool AnswerWritten();
// How long the answer may take to be written to standard output, from its first byte on
// (60 s until set): a reader that takes it no faster fails the write.
void SetAnswerWriteBound(std::chrono::seconds bound);

// A stream over a file descriptor, resuming interrupted and partial transfers and waiting out
// "try again" on a non-blocking one. With a write bound, everything written must be taken by
// the bound after the first write.
class fdStream final : public utils::Reader, public utils::Writer {
 public:
  explicit fdStream(int fd, std::chrono::seconds writeBound = {}) : fd_(fd), bound_(writeBound) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Write(std::string_view data) override;
  bool Written() const { return written_; }
  void SetWriteBound(std::chrono::seconds bound) { bound_ = bound; }

 private:
  int fd_;
  std::chrono::seconds bound_;
  std::chrono::steady_clock::time_point deadline_;
  bool written_ = false;
};

}  // namespace kelvane::utils
