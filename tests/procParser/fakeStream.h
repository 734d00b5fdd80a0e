#pragma once
// A stream that hands out its text in chunks of a chosen size and can fail part-way, to drive
// the line reader across its buffer boundaries.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "utils/stream.h"

namespace kelvane::procParser {

class chunkedStream final : public utils::ReadCloser {
 public:
  chunkedStream(std::string text, size_t chunk, size_t failAt = std::numeric_limits<size_t>::max())
      : text_(std::move(text)), chunk_(chunk), failAt_(failAt) {}

  Result<size_t> Read(char* buf, size_t n) override {
    if (pos_ >= failAt_) return Fail(errors::New("device gone"));
    size_t k = std::min({n, chunk_, text_.size() - pos_, failAt_ - pos_});
    std::memcpy(buf, text_.data() + pos_, k);
    pos_ += k;
    return k;
  }
  Error Close() override {
    ++closes;
    return nullptr;
  }

  size_t consumed() const { return pos_; }
  int closes = 0;

 private:
  std::string text_;
  size_t chunk_;
  size_t failAt_;
  size_t pos_ = 0;
};

}  // namespace kelvane::procParser
