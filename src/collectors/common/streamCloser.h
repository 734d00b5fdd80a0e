#pragma once
#include "utils/stream.h"

namespace kelvane::collectors {

// Closes a stream when the scope ends, also when a parse faults; the close error is of no use
// to a caller that already has its data or its error.
class streamCloser {
 public:
  explicit streamCloser(utils::ReadCloser& stream) : stream_(stream) {}
  ~streamCloser() { (void)stream_.Close(); }
  streamCloser(const streamCloser&) = delete;
  streamCloser& operator=(const streamCloser&) = delete;

 private:
  utils::ReadCloser& stream_;
};

}  // namespace kelvane::collectors
