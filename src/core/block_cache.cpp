#include "block_cache.h"

#include <array>
#include <cstdint>
#include <new>

namespace vantor {

namespace {

// gcc tells of a sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_HWADDRESS__)
#define VANTOR_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(hwaddress_sanitizer)
#define VANTOR_ADDRESS_SANITIZER
#endif
#endif

// The steps below are 64-bit glibc's.
#if defined(__GLIBC__) && UINTPTR_MAX == UINT64_MAX && !defined(VANTOR_ADDRESS_SANITIZER)
constexpr bool kCacheOn = true;
#else
constexpr bool kCacheOn = false;
#endif

// Sizes as malloc makes them: 24, 40, 56, 72, ... bytes, each a 16-byte step less the
// header. A size's shelf holds blocks of its step's full size, so that any object of the
// step can take any of them.
constexpr std::size_t kStep = 16;
constexpr std::size_t kSizes = TVnBlockCache::kLargestBlock / kStep + 1;

std::size_t StepOf(std::size_t size) {
  return size <= 24 ? 1 : (size + 7) / kStep;
}
std::size_t BlockSize(std::size_t step) {
  return step * kStep + 8;
}

struct FreeBlock {
  FreeBlock* next;
};

struct Shelf {
  FreeBlock* top = nullptr;
  std::uint32_t count = 0;
};

struct Cache {
  std::array<Shelf, kSizes> shelves{};
  ~Cache();
};

// Set once the thread's cache is gone; objects freed after that, by the destructors of
// other thread-local or static objects, go straight to malloc.
thread_local bool t_cacheGone = false;
thread_local Cache t_cache;

void Empty(Cache& cache) noexcept {
  for (Shelf& shelf : cache.shelves) {
    while (FreeBlock* block = shelf.top) {
      shelf.top = block->next;
      ::operator delete(block);
    }
    shelf.count = 0;
  }
}

Cache::~Cache() {
  Empty(*this);
  t_cacheGone = true;
}

} // namespace

bool TVnBlockCache::KeepsBlocks() noexcept {
  return kCacheOn;
}

void* TVnBlockCache::Allocate(std::size_t size) {
  if (!kCacheOn || size > kLargestBlock)
    return ::operator new(size);
  // Always the step's full size, wherever the block goes when it is freed.
  const std::size_t step = StepOf(size);
  if (!t_cacheGone) {
    Shelf& shelf = t_cache.shelves[step];
    if (FreeBlock* block = shelf.top) {
      shelf.top = block->next;
      --shelf.count;
      return block;
    }
  }
  return ::operator new(BlockSize(step));
}

void TVnBlockCache::Release(void* block, std::size_t size) noexcept {
  if (!block)
    return;
  if (!kCacheOn || size > kLargestBlock || t_cacheGone) {
    ::operator delete(block);
    return;
  }
  const std::size_t step = StepOf(size);
  Shelf& shelf = t_cache.shelves[step];
  if (shelf.count >= kBytesPerSize / BlockSize(step)) {
    ::operator delete(block);
    return;
  }
  shelf.top = new (block) FreeBlock{shelf.top};
  ++shelf.count;
}

void TVnBlockCache::ReleaseAll() noexcept {
  if (!t_cacheGone)
    Empty(t_cache);
}

std::size_t TVnBlockCache::CachedBlocks() noexcept {
  if (t_cacheGone)
    return 0;
  std::size_t count = 0;
  for (const Shelf& shelf : t_cache.shelves)
    count += shelf.count;
  return count;
}

} // namespace vantor
