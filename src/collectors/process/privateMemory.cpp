#include "collectors/process/privateMemory.h"

#include <array>

#include "collectors/common/parseInt.h"
#include "procParser/procReader.h"
#include "procParser/splitLines.h"

namespace kelvane::collectors {
namespace {

int64_t unitBytes(std::string_view unit) {
  if (unit == "kB") return 1024;
  if (unit == "mB") return 1048576;
  if (unit == "gB") return 1073741824;
  return 0;
}

}  // namespace

int64_t privateMemory::privateBytesOf(std::string_view line) {
  std::array<std::string_view, 3> f;
  size_t fields = 0;
  procParser::forEachPiece(line, ":", [&](std::string_view piece) {
    procParser::forEachPiece(piece, " ", [&](std::string_view field) {
      if (fields < f.size()) f[fields] = field;
      ++fields;
    });
  });
  if (fields <= 2 || f[0].find("Private") == std::string_view::npos) return 0;
  int64_t bytes = 0;
  if (__builtin_mul_overflow(ParseInt64(f[1]).value_or(0), unitBytes(f[2]), &bytes)) return 0;
  return bytes;
}

int64_t privateMemory::sumPrivateBytes(utils::Reader& stream) {
  procParser::procReaderScanner lines(stream);
  int64_t sum = 0;
  for (auto line = lines.ReadLineView(); line; line = lines.ReadLineView()) {
    int64_t next = 0;
    // On overflow the sum keeps its old value, and later lines may still add to it.
    if (!__builtin_add_overflow(sum, privateBytesOf(*line), &next)) sum = next;
  }
  return sum;
}

}  // namespace kelvane::collectors
