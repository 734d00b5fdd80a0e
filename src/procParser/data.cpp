/*
 * Builds and queries the hash index of Data, a table of positions in Lines with linear probing.
 * Index and Find share hashKey and slotOf, so both reach the same slot for a key. Indexed lines
 * must keep their position and key field until the next Index.
 */
#include <cstdint>
#include <cstring>

#include "procParser/parser.h"

namespace kelvane::procParser {

namespace {

// Multiply and fold, eight bytes at a time: keys are short names and numbers.
size_t hashKey(std::string_view key) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
  auto load8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto load4 = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return uint64_t{w};
  };
  const char* p = key.data();
  const size_t n = key.size();
  uint64_t h = n * kMul;
  if (n >= 8) {
    // The strict bound leaves the end to the load below: 12 bytes take one round at 0, then a load
    // at 4.
    for (size_t i = 0; i + 8 < n; i += 8) {
      h = (h ^ load8(p + i)) * kMul;
      h ^= h >> 32;
    }
    h ^= load8(p + n - 8);  // the last eight bytes, overlapping the words before
  } else if (n >= 4) {
    h ^= load4(p) | load4(p + n - 4) << 32;
  } else {
    for (size_t i = 0; i < n; ++i) h ^= uint64_t{static_cast<uint8_t>(p[i])} << (8 * i);
  }
  h *= kMul;
  return h ^ (h >> 32);
}

}  // namespace

size_t Data::slotOf(std::string_view key, size_t hash) const {
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  // Ends because at least half the slots are free. Comparing hashes first avoids most string
  // comparisons.
  while (slots_[i].line != 0 && (slots_[i].hash != hash || keyOf(slots_[i]) != key)) {
    i = (i + 1) & mask;
  }
  return i;
}

void Data::Index(size_t keyField) {
  keyField_ = keyField;
  keys_ = 0;
  size_t listed = 0;
  for (const auto& line : Lines) listed += !line.Values.empty();
  if (listed == 0) {
    slots_.clear();
    return;
  }
  size_t size = 8;
  while (size < 2 * listed) size *= 2;
  slots_.assign(size, slot{});
  for (size_t at = 0; at < Lines.size(); ++at) {
    if (Lines[at].Values.empty()) continue;
    std::string_view key = Lines[at].Values[keyField];
    const size_t h = hashKey(key);
    slot& s = slots_[slotOf(key, h)];
    if (s.line == 0) {
      s.hash = h;
      ++keys_;
    }
    // Also runs for a repeated key, so the last line wins.
    s.line = at + 1;
  }
}

const Line* Data::Find(std::string_view key) const {
  // Guards the empty table, for which slotOf has no slot to probe.
  if (keys_ == 0) return nullptr;
  const slot& s = slots_[slotOf(key, hashKey(key))];
  return s.line == 0 ? nullptr : &Lines[s.line - 1];
}

}  // namespace kelvane::procParser
