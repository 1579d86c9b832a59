#pragma once

// Storage for the records of the table, apart from the rest of the heap.
//
// A walk over neighbouring faces reads the records of their loops, fins, edges and vertices one
// after another. Made one by one on the common heap, those records lie among everything else that
// was allocated in between, so that on a large body nearly every one of them costs a miss of the
// cache. Here blocks of one size are carved in order from large chunks: records made together lie
// together, and a record given back makes room for the next one, not for some unrelated object.
// The chunks are never returned, since records may outlive the session that made them.

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace corvane {

// Fixed-size blocks from chunks that are kept for the life of the process.
class BlockPool {
 public:
  BlockPool(std::size_t blockSize, std::size_t alignment);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  void* Take();
  void Give(void* block);

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  void AddChunk();

  const std::size_t blockSize_;
  const std::size_t alignment_;
  std::mutex mutex_;
  FreeBlock* free_ = nullptr;
  std::byte* next_ = nullptr;  // The rest of the newest chunk, up to `end_`.
  std::byte* end_ = nullptr;
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

// The pool for blocks of this size and alignment, made on first use and never destroyed: records
// held by statics may be freed after every other static has gone.
template <std::size_t Size, std::size_t Alignment>
BlockPool& PoolOf() {
  static BlockPool* const pool = new BlockPool(Size, Alignment);
  return *pool;
}

// An allocator for std::allocate_shared that takes single objects from a pool of their size.
template <typename T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count != 1) return std::allocator<T>().allocate(count);
    return static_cast<T*>(PoolOf<sizeof(T), alignof(T)>().Take());
  }
  void deallocate(T* object, std::size_t count) {
    if (count != 1) return std::allocator<T>().deallocate(object, count);
    PoolOf<sizeof(T), alignof(T)>().Give(object);
  }

  template <typename U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

}  // namespace corvane
