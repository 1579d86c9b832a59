#include "store/record_pool.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvane {
namespace {

// Large enough that a body of ten thousand faces takes a few hundred chunks, small enough that a
// session with a single block wastes little.
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;

std::size_t RoundUp(std::size_t size, std::size_t alignment) {
  return (size + alignment - 1) / alignment * alignment;
}

}  // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment)
    : blockSize_(
          RoundUp(std::max(blockSize, sizeof(FreeBlock)), std::max(alignment, alignof(FreeBlock)))),
      alignment_(std::max(alignment, alignof(FreeBlock))) {}

void* BlockPool::Take() {
  const std::lock_guard lock(mutex_);
  if (free_) return std::exchange(free_, free_->next);
  if (next_ == nullptr || end_ - next_ < static_cast<std::ptrdiff_t>(blockSize_)) AddChunk();
  return std::exchange(next_, next_ + blockSize_);
}

void BlockPool::Give(void* block) {
  const std::lock_guard lock(mutex_);
  free_ = new (block) FreeBlock{free_};
}

void BlockPool::AddChunk() {
  const std::size_t bytes = std::max(kChunkBytes, blockSize_ + alignment_);
  chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
  std::byte* start = chunks_.back().get();
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  next_ = start + (RoundUp(address, alignment_) - address);
  end_ = start + bytes;
}

}  // namespace corvane
