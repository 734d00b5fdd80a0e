// The plug-in lives for one request, and most of what it allocates lives as long as it does.
// Small blocks therefore come from one arena, bumped and never handed back: a few instructions
// where malloc and free cost a couple of hundred, about 6% of the memory route's processor time.
// What the arena cannot hold goes to malloc, so a route that churns through many small blocks
// holds at most the arena's size more than it would without it.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kArenaSize = std::size_t{1} << 20;
// Larger blocks are few, and they are the ones grown and freed over and over.
constexpr std::size_t kLargestBlock = 1024;
constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

// Zero-filled storage: a page of it costs memory only once a block on it is handed out.
alignas(kAlignment) char arena[kArenaSize];
std::atomic<std::size_t> arenaUsed{0};

bool inArena(const void* p) {
  auto* c = static_cast<const char*>(p);
  return c >= arena && c < arena + kArenaSize;
}

}  // namespace

void* operator new(std::size_t size) {
  if (size <= kLargestBlock) {
    // Even an empty block takes room: every allocation must have an address of its own.
    std::size_t rounded = (std::max<std::size_t>(size, 1) + kAlignment - 1) & ~(kAlignment - 1);
    std::size_t at = arenaUsed.fetch_add(rounded, std::memory_order_relaxed);
    if (at + rounded <= kArenaSize) return arena + at;
  }
  for (;;) {
    if (void* p = std::malloc(std::max<std::size_t>(size, 1))) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* p) noexcept {
  if (!inArena(p)) std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
