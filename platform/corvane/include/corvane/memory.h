#pragma once

// The one allocator that the kernel, the toolkit and their callers share.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <ranges>
#include <type_traits>
#include <vector>

#include "corvane/types.h"

// Works outside a session too. A size of 0 gives a null pointer.
SLB_error SLB_MEMORY_alloc(std::size_t size, void** memory);

// Accepts a null pointer.
SLB_error SLB_MEMORY_free(const void* memory);

// How many allocations have not been freed yet, for finding leaks.
SLB_error SLB_MEMORY_ask_live_count(int* count);

// One link in a chain of bytes.
struct SLB_MEMORY_block_s {
  SLB_MEMORY_block_s* next = nullptr;
  std::size_t size = 0;
  const char* bytes = nullptr;
};

// Frees the bytes and the further links of a chain that the kernel filled, and empties `block`.
SLB_error SLB_MEMORY_block_f(SLB_MEMORY_block_s* block);

namespace corvane {

// Receives a list from the kernel and frees it at the end of the scope:
//   Owned<SLB_tag> faces;
//   SLB_BODY_ask_faces(body, &faces.count, &faces.data);
template <typename T>
struct Owned {
  Owned() = default;
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { SLB_MEMORY_free(data); }

  T* begin() const { return data; }
  T* end() const { return data ? data + count : data; }
  T& operator[](int index) const { return data[index]; }
  std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

  int count = 0;
  T* data = nullptr;
};

// `count` default values in kernel memory; null for none. Throws std::bad_alloc.
template <typename T>
T* NewArray(std::size_t count) {
  static_assert(std::is_trivially_destructible_v<T>);
  void* memory = nullptr;
  if (SLB_MEMORY_alloc(count * sizeof(T), &memory) != SLB_ERROR_none_c) throw std::bad_alloc();
  std::uninitialized_value_construct_n(static_cast<T*>(memory), count);
  return static_cast<T*>(memory);
}

// A copy of `values` in kernel memory; null for none.
template <std::ranges::sized_range Range>
auto* CopyArray(const Range& values) {
  auto* array = NewArray<std::ranges::range_value_t<Range>>(std::ranges::size(values));
  std::copy(values.begin(), values.end(), array);
  return array;
}

// Hands a list to the caller of an enquiry, who may want neither the count nor the array.
template <std::ranges::sized_range Range, typename T>
void HandOut(const Range& values, int* count, T** array) {
  if (array) *array = CopyArray(values);
  if (count) *count = static_cast<int>(std::ranges::size(values));
}

inline SLB_ENTITY_array_s NewEntityArray(SLB_tags tags) {
  return {CopyArray(tags), static_cast<int>(tags.size())};
}

}  // namespace corvane
