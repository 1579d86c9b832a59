// A list that only grows, whose items never move, kept in blocks of many items each.
//
// The solver points into its lists of large items while it adds to them. A block for each item
// would cost a large model as much in allocating and freeing as in solving.

#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace PEXOL160000 {

template <class T, size_t kChunk = 64>
class ChunkedList {
 public:
  template <class List, class Item>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Item*;
    using reference = Item&;

    Iterator() = default;
    Iterator(List* list, size_t index) : list_(list), index_(index) {}

    Item& operator*() const { return (*list_)[index_]; }
    Item* operator->() const { return &(*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    List* list_ = nullptr;
    size_t index_ = 0;
  };

  using iterator = Iterator<ChunkedList, T>;
  using const_iterator = Iterator<const ChunkedList, const T>;

  ChunkedList() = default;
  ChunkedList(const ChunkedList&) = delete;
  ChunkedList& operator=(const ChunkedList&) = delete;
  ~ChunkedList() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t index) { return Slot(index); }
  const T& operator[](size_t index) const { return const_cast<ChunkedList&>(*this).Slot(index); }
  T& back() { return Slot(size_ - 1); }

  void push_back(T item) {
    if (size_ == kChunk * chunks_.size()) chunks_.emplace_back(new Storage);
    std::construct_at(&Slot(size_), std::move(item));
    ++size_;
  }

  void clear() {
    for (size_t index = size_; index-- > 0;) std::destroy_at(&Slot(index));
    size_ = 0;
    chunks_.clear();
  }

  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  // Room for the items, which are made one by one as they come.
  struct Storage {
    alignas(T) std::byte bytes[kChunk * sizeof(T)];
  };

  T& Slot(size_t index) {
    return std::launder(reinterpret_cast<T*>(chunks_[index / kChunk]->bytes))[index % kChunk];
  }

  std::vector<std::unique_ptr<Storage>> chunks_;
  size_t size_ = 0;
};

}  // namespace PEXOL160000
