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

Result<std::string> ReadAll(Reader& r, size_t maxBytes) {
  std::string out;
  char buf[4096];
  while (out.size() <= maxBytes) {
    auto n = r.Read(buf, sizeof buf);
    if (!n) return Fail(n.error());
    if (*n == 0) break;
    out.append(buf, *n);
  }
  return out;
}

}  // namespace kelvane::utils
