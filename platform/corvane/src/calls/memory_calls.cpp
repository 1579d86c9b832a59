/*
 * Allocates and frees memory for callers, keeping one atomic count of the live blocks.
 */
#include <atomic>
#include <cstdlib>

#include "corvane/memory.h"

namespace {

std::atomic<int> liveCount = 0;

}  // namespace

SLB_error SLB_MEMORY_alloc(std::size_t size, void** memory) {
  if (!memory) return SLB_ERROR_bad_value_c;
  *memory = size == 0 ? nullptr : std::malloc(size);
  // A request for zero bytes succeeds with a null pointer and is not counted.
  if (*memory) ++liveCount;
  return *memory || size == 0 ? SLB_ERROR_none_c : SLB_ERROR_out_of_memory_c;
}

SLB_error SLB_MEMORY_free(const void* memory) {
  if (memory) --liveCount;
  std::free(const_cast<void*>(memory));
  return SLB_ERROR_none_c;
}

SLB_error SLB_MEMORY_ask_live_count(int* count) {
  if (count) *count = liveCount;
  return SLB_ERROR_none_c;
}

SLB_error SLB_MEMORY_block_f(SLB_MEMORY_block_s* block) {
  if (!block) return SLB_ERROR_none_c;
  SLB_MEMORY_free(block->bytes);
  for (SLB_MEMORY_block_s* link = block->next; link;) {
    SLB_MEMORY_free(link->bytes);
    // The next link is read before its node is freed. The head itself is only cleared, not freed.
    SLB_MEMORY_free(std::exchange(link, link->next));
  }
  *block = {};
  return SLB_ERROR_none_c;
}
