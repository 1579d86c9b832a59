#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace ZELMO {

// The list type of the API: a value that owns its elements, indexed by `int` from 0.
// It converts from a std::vector or a braced list, and works in a range-for.
template <typename T>
class Array {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}
  Array(std::vector<T> items) : items_(std::move(items)) {}

  int GetSize() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }

  // The index must lie below GetSize().
  decltype(auto) GetAt(int index) const { return items_[index]; }
  decltype(auto) GetAt(int index) { return items_[index]; }
  decltype(auto) operator[](int index) const { return items_[index]; }
  decltype(auto) operator[](int index) { return items_[index]; }

  void Add(T item) { items_.push_back(std::move(item)); }
  void Reserve(int capacity) { items_.reserve(capacity); }
  void RemoveAll() { items_.clear(); }

  const std::vector<T>& AsVector() const { return items_; }
  std::vector<T>& AsVector() { return items_; }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  friend bool operator==(const Array& a, const Array& b) { return a.items_ == b.items_; }

 private:
  std::vector<T> items_;
};

}  // namespace ZELMO
