#include "core/block_cache.h"

#include "core/criterion.h"
#include "core/function_def.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace vantor;

namespace {

class BlockCache : public testing::Test {
protected:
  void SetUp() override { TVnBlockCache::ReleaseAll(); }
  void TearDown() override { TVnBlockCache::ReleaseAll(); }
};

// What only a build that keeps blocks can show.
class KeptBlocks : public BlockCache {
protected:
  void SetUp() override {
    if (!TVnBlockCache::KeepsBlocks())
      GTEST_SKIP() << "this build hands every block straight back to malloc";
    BlockCache::SetUp();
  }
};

} // namespace

TEST_F(KeptBlocks, AFreedObjectIsTakenByTheNextObjectOfItsSizeOnly) {
  auto call = std::make_unique<TVnFunctionDef>();
  const void* block = call.get();
  call.reset();
  // A condition is larger: it must not be handed the call's block.
  auto condition = std::make_unique<TVnCriterion>();
  EXPECT_NE(static_cast<void*>(condition.get()), block);
  auto next = std::make_unique<TVnFunctionDef>();
  EXPECT_EQ(static_cast<void*>(next.get()), block);
  next->SetName("taken again");
  EXPECT_EQ(next->Name(), "taken again");
}

// Whatever size a freed block is handed out again for, it holds an object of that size;
// and a fresh block is the one malloc would have made, so the cache costs no memory.
TEST_F(KeptBlocks, EveryBlockHoldsWhatItIsHandedOutFor) {
  constexpr std::size_t kLargest = TVnBlockCache::kLargestBlock;
  for (std::size_t freed = 1; freed <= kLargest; ++freed) {
    TVnBlockCache::ReleaseAll();
    void* block = TVnBlockCache::Allocate(freed);
    void* plain = std::malloc(freed);
    ASSERT_EQ(malloc_usable_size(block), malloc_usable_size(plain)) << freed;
    std::free(plain);
    TVnBlockCache::Release(block, freed);
    for (std::size_t asked = 1; asked <= kLargest; ++asked) {
      void* taken = TVnBlockCache::Allocate(asked);
      ASSERT_GE(malloc_usable_size(taken), asked) << freed << " then " << asked;
      TVnBlockCache::Release(taken, asked);
    }
  }
}

TEST_F(KeptBlocks, KeepsABoundedNumberOfBlocksAndGivesThemBack) {
  constexpr std::size_t kSize = 40;
  std::vector<void*> blocks(2000);
  for (void*& block : blocks)
    block = TVnBlockCache::Allocate(kSize);
  for (void* block : blocks)
    TVnBlockCache::Release(block, kSize);
  EXPECT_EQ(TVnBlockCache::CachedBlocks(), TVnBlockCache::kBytesPerSize / kSize);
  TVnBlockCache::ReleaseAll();
  EXPECT_EQ(TVnBlockCache::CachedBlocks(), 0U);
  // Too large for a shelf: straight to malloc and back.
  void* large = TVnBlockCache::Allocate(TVnBlockCache::kLargestBlock + 1);
  TVnBlockCache::Release(large, TVnBlockCache::kLargestBlock + 1);
  EXPECT_EQ(TVnBlockCache::CachedBlocks(), 0U);
}

TEST_F(BlockCache, ObjectsMayOutliveTheirThreadAndItsCache) {
  std::vector<std::unique_ptr<TVnFunctionDef>> made(100);
  std::thread maker([&made] {
    // Made before the thread's cache and so destroyed after it: the object it holds is
    // freed once the cache is gone.
    thread_local std::unique_ptr<TVnFunctionDef> late;
    for (auto& call : made)
      call = std::make_unique<TVnFunctionDef>();
    late = std::make_unique<TVnFunctionDef>();
    late->SetName("freed at thread exit");
  });
  maker.join();
  // Made on the thread that has gone, freed into this thread's cache.
  made.clear();
  EXPECT_EQ(TVnBlockCache::CachedBlocks() > 0, TVnBlockCache::KeepsBlocks());
}

TEST_F(BlockCache, AnOverAlignedObjectKeepsItsAlignment) {
  struct alignas(64) TAlignedCall : TVnFunctionDef {};
  for (int i = 0; i < 8; ++i) {
    auto call = std::make_unique<TAlignedCall>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(call.get()) % 64, 0U);
  }
}
