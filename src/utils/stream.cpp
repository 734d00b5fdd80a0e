/*
 * Readers over memory copy what fits, advance their position and give 0 once nothing is left;
 * ReadAll collects a reader's pieces until that 0.
 */
#include "utils/stream.h"

#include <algorithm>
#include <cstring>

namespace kelvane::utils {

Result<size_t> StringReader::Read(char* buf, size_t n) {
  size_t k = std::min(n, text_.size() - pos_);
  std::memcpy(buf, text_.data() + pos_, k);
  pos_ += k;
  return k;
}

Result<size_t> BlocksReader::Read(char* buf, size_t n) {
  size_t k = 0;
  while (k < n && block_ < blocks_.size()) {
    const std::string& text = blocks_[block_];
    size_t part = std::min(n - k, text.size() - pos_);
    std::memcpy(buf + k, text.data() + pos_, part);
    k += part;
    pos_ += part;
    // Also true for an empty block, which is thus skipped instead of giving a 0 that would look
    // like the end.
    if (pos_ == text.size()) {
      blocks_[block_++] = std::string();
      pos_ = 0;
    }
  }
  return k;
}

Result<std::string> ReadAll(Reader& r, size_t maxBytes) {
  std::string out;
  char buf[4096];
  // Checked between reads, so a result longer than maxBytes tells the caller that the bound was
  // passed.
  while (out.size() <= maxBytes) {
    auto n = r.Read(buf, sizeof buf);
    if (!n) return Fail(n.error());
    if (*n == 0) break;
    out.append(buf, *n);
  }
  return out;
}

}  // namespace kelvane::utils
