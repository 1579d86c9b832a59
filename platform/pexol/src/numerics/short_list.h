// A vector of plain values that keeps its first few inside itself.
//
// The solver has some lists for every constraint and every unknown, nearly all of them very short.
// With a heap block each, a large model would spend its time waiting for memory.

#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

namespace PEXOL160000 {

template <class T, std::uint32_t kRoom>
class ShortList {
  static_assert(std::is_trivially_copyable_v<T> && kRoom > 0);

 public:
  using value_type = T;

  ShortList() = default;
  ShortList(std::initializer_list<T> items) { Append(items); }
  ShortList(const ShortList& other) { Append(other); }
  ShortList(ShortList&& other) noexcept { swap(other); }
  ShortList& operator=(ShortList other) noexcept {
    swap(other);
    return *this;
  }
  ~ShortList() { Release(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* data() { return IsOnHeap() ? storage_.heap : storage_.inside; }
  const T* data() const { return IsOnHeap() ? storage_.heap : storage_.inside; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }
  T& back() { return end()[-1]; }

  void push_back(T item) {
    if (size_ == capacity_) reserve(2 * size());
    std::construct_at(end(), item);
    ++size_;
  }
  void pop_back() { --size_; }
  void clear() { size_ = 0; }

  // Drops the items from `first` on.
  void Truncate(const T* first) { size_ = static_cast<std::uint32_t>(first - data()); }

  template <class Predicate>
  void EraseIf(Predicate predicate) {
    Truncate(std::remove_if(begin(), end(), predicate));
  }

  void reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    T* heap = std::allocator<T>().allocate(capacity);
    std::uninitialized_copy(begin(), end(), heap);
    Release();
    storage_.heap = heap;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  void swap(ShortList& other) noexcept {
    std::swap(storage_, other.storage_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  bool IsOnHeap() const { return capacity_ > kRoom; }

  void Release() {
    if (IsOnHeap()) std::allocator<T>().deallocate(storage_.heap, capacity_);
  }

  template <class Items>
  void Append(const Items& items) {
    reserve(size() + items.size());
    for (const T& item : items) push_back(item);
  }

  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kRoom;
  union Storage {
    Storage() : heap(nullptr) {}
    T* heap;
    T inside[kRoom];
  } storage_;
};

}  // namespace PEXOL160000
