#pragma once

#include <cstddef>
#include <new>

namespace vantor {

// Keeps a few freed model objects per size on the thread that freed them, for the next
// model to take. A designer drops one model and builds the next on every switch to the
// diagram, and a model is made of a hundred small objects; malloc keeps only seven free
// blocks per size at hand, so freeing a model pushes the rest into its slower bins, and the
// next model's allocations then take the slow path, merging and splitting them again.
//
// Blocks are exactly the size 64-bit glibc makes for the object (a multiple of 16, less the
// 8 bytes of its header), so the cache costs no memory beyond what it holds: at most
// kBytesPerSize of each size. A block may be freed on another thread than the one that made
// it. Elsewhere than on 64-bit glibc, and under AddressSanitizer (so that a use after free
// is still caught), every object goes straight to malloc.
//
// A thread whose first object comes after its thread-locals are gone (from a static
// destructor at exit) leaves that object's block in the cache.
class TVnBlockCache {
public:
  static constexpr std::size_t kLargestBlock = 264;
  static constexpr std::size_t kBytesPerSize = std::size_t{16} * 1024;

  // False where every block goes straight back to malloc.
  static bool KeepsBlocks() noexcept;

  static void* Allocate(std::size_t size);
  static void Release(void* block, std::size_t size) noexcept;
  // Gives every block this thread's cache holds back to malloc.
  static void ReleaseAll() noexcept;
  // Blocks this thread's cache holds.
  static std::size_t CachedBlocks() noexcept;
};

// A base whose derived classes take their objects from the block cache. An over-aligned
// class takes them from malloc as before.
struct TVnCachedObject {
  static void* operator new(std::size_t size) { return TVnBlockCache::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept {
    TVnBlockCache::Release(block, size);
  }
  static void* operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
  }
  static void operator delete(void* block, std::align_val_t alignment) noexcept {
    ::operator delete(block, alignment);
  }
};

} // namespace vantor
