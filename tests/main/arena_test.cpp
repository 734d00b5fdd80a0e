// The allocator of the executable (src/main/arena.cpp), linked into this test executable in place
// of the standard one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

struct Block {
  unsigned char* at;
  std::size_t size;
  unsigned char mark;
};

Block allocate(std::size_t size, unsigned char mark) {
  auto* at = static_cast<unsigned char*>(::operator new(size));
  std::memset(at, mark, size);
  return {at, size, mark};
}

// Every block is aligned, has an address of its own and still holds its own mark after all the
// others were written.
void expectSoundAndFree(const std::vector<Block>& blocks) {
  std::set<const void*> addresses;
  for (const auto& b : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % kAlignment, 0u) << b.size;
    EXPECT_TRUE(addresses.insert(b.at).second) << "two blocks at one address, size " << b.size;
    for (std::size_t i = 0; i < b.size; ++i) {
      if (b.at[i] != b.mark) {
        ADD_FAILURE() << "a block of " << b.size << " bytes was overwritten at " << i;
        break;
      }
    }
  }
  for (const auto& b : blocks) ::operator delete(b.at, b.size);
}

TEST(Arena, BlocksOfEverySizeAreAlignedDistinctAndDisjoint) {
  std::vector<Block> blocks;
  blocks.reserve(64);  // no allocation of the list's own between the blocks
  unsigned char mark = 0;
  for (std::size_t size : {0, 1, 15, 16, 17, 255, 1023, 1024, 1025, 4096, 1 << 20}) {
    for (int i = 0; i < 3; ++i) blocks.push_back(allocate(size, ++mark));
  }
  expectSoundAndFree(blocks);
  // Small blocks really are bumped out of one region, one after the other.
  Block first = allocate(16, 1), second = allocate(16, 2);
  EXPECT_EQ(second.at, first.at + 16);
  expectSoundAndFree({first, second});
}

TEST(Arena, AllocationGoesOnWhenTheArenaIsFull) {
  // Three MiB of small blocks, more than the arena holds; the later ones come from malloc.
  std::vector<Block> blocks;
  for (int i = 0; i < 3 * 2048; ++i) blocks.push_back(allocate(512, static_cast<unsigned char>(i)));
  expectSoundAndFree(blocks);
}

TEST(Arena, ThreadsAllocatingAtOnceGetDisjointBlocks) {
  constexpr int kThreads = 4, kBlocks = 2000;
  std::vector<std::vector<Block>> perThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&perThread, t] {
      for (int i = 0; i < kBlocks; ++i) perThread[t].push_back(allocate(48, 'a' + t));
    });
  }
  for (auto& t : threads) t.join();
  std::vector<Block> all;
  for (const auto& blocks : perThread) all.insert(all.end(), blocks.begin(), blocks.end());
  expectSoundAndFree(all);
}

}  // namespace
