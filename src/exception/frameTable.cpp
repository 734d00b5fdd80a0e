#include "exception/frameTable.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The executable's first byte in memory, wherever the loader placed it.
extern "C" const char __ehdr_start[];

namespace kelvane::exception {
namespace {

constexpr std::string_view kSection = ".kelvane.frames";
constexpr uint32_t kVersion = 1;

struct header {
  char magic[4];
  uint32_t version;
  uint32_t functionCount;
  uint32_t rowCount;
  uint32_t stringBytes;
};

struct function {
  uint32_t start;
  uint32_t size;
  uint32_t name;
  uint32_t firstRow;
};

struct row {
  uint32_t address;
  uint32_t file;
  uint32_t line;
};

static_assert(sizeof(header) == 20 && sizeof(function) == 16 && sizeof(row) == 12);

bool readAt(int fd, void* buf, size_t n, uint64_t at) {
  return ::pread(fd, buf, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
}

// The file offset and size of the table section, or a size of 0.
std::pair<uint64_t, uint64_t> findSection(int fd) {
  Elf64_Ehdr eh;
  if (!readAt(fd, &eh, sizeof eh, 0) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_shentsize != sizeof(Elf64_Shdr) ||
      eh.e_shstrndx >= eh.e_shnum) {
    return {0, 0};
  }
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!readAt(fd, sections.data(), sections.size() * sizeof(Elf64_Shdr), eh.e_shoff)) {
    return {0, 0};
  }
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  std::string nameBytes(names.sh_size, '\0');
  if (!readAt(fd, nameBytes.data(), nameBytes.size(), names.sh_offset)) return {0, 0};
  for (const Elf64_Shdr& s : sections) {
    if (s.sh_name < nameBytes.size() && nameBytes.c_str() + s.sh_name == kSection) {
      return {s.sh_offset, s.sh_size};
    }
  }
  return {0, 0};
}

// The table stays in the executable file: only the function list is held in memory, and a
// lookup reads the rows of one function and two strings, so the resident size does not grow with
// the table and no debug information is ever read.
class frameTable {
 public:
  frameTable() {
    fd_ = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    auto [at, size] = findSection(fd_);
    header h;
    if (size < sizeof h || !readAt(fd_, &h, sizeof h, at) || std::memcmp(h.magic, "KVFT", 4) != 0 ||
        h.version != kVersion) {
      return;
    }
    rowsAt_ = at + sizeof h + uint64_t{h.functionCount} * sizeof(function);
    stringsAt_ = rowsAt_ + uint64_t{h.rowCount} * sizeof(row);
    if (stringsAt_ + h.stringBytes > at + size) return;
    std::vector<function> functions(h.functionCount);
    if (!readAt(fd_, functions.data(), functions.size() * sizeof(function), at + sizeof h)) return;
    functions_ = std::move(functions);
    rowCount_ = h.rowCount;
    stringsEnd_ = stringsAt_ + h.stringBytes;
  }

  std::optional<Frame> resolve(uintptr_t offset) const {
    // The last function that starts at or before the offset.
    auto it = std::upper_bound(functions_.begin(), functions_.end(), offset,
                               [](uintptr_t o, const function& f) { return o < f.start; });
    if (it == functions_.begin() || offset - (--it)->start >= it->size) return std::nullopt;
    const uint32_t first = it->firstRow;
    const uint32_t end = std::next(it) == functions_.end() ? rowCount_ : std::next(it)->firstRow;
    if (first >= end || end > rowCount_) return std::nullopt;
    std::vector<row> rows(end - first);
    if (!readAt(fd_, rows.data(), rows.size() * sizeof(row),
                rowsAt_ + uint64_t{first} * sizeof(row)))
      return std::nullopt;
    auto r = std::upper_bound(rows.begin(), rows.end(), offset,
                              [](uintptr_t o, const row& x) { return o < x.address; });
    if (r == rows.begin()) return std::nullopt;
    --r;
    return Frame{text(it->name), text(r->file), static_cast<int>(r->line)};
  }

 private:
  std::string text(uint32_t offset) const {
    std::string out;
    char chunk[128];
    for (uint64_t at = stringsAt_ + offset; at < stringsEnd_; at += sizeof chunk) {
      const size_t want = std::min<uint64_t>(sizeof chunk, stringsEnd_ - at);
      if (!readAt(fd_, chunk, want, at)) return {};
      const size_t length = strnlen(chunk, want);
      if (length < want) return out.append(chunk, length);
      out.append(chunk, want);
    }
    return {};
  }

  int fd_ = -1;
  std::vector<function> functions_;
  uint32_t rowCount_ = 0;
  uint64_t rowsAt_ = 0;
  uint64_t stringsAt_ = 0;
  uint64_t stringsEnd_ = 0;
};

}  // namespace

std::optional<Frame> ResolveReturnAddress(const void* address) {
  static const frameTable table;
  if (address == nullptr) return std::nullopt;
  // A return address follows its call instruction; one byte back lies inside the call.
  return table.resolve(reinterpret_cast<uintptr_t>(address) - 1 -
                       reinterpret_cast<uintptr_t>(__ehdr_start));
}

}  // namespace kelvane::exception
