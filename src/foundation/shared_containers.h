#pragma once

// Containers for undoable state that grows with the model. They behave as values, but a copy takes
// constant time and shares its elements with the original; a later change to either copies only
// the logarithmically many nodes on its path. So the undo copy that precedes each small change
// costs next to nothing, however large the model is.
//
// Any change invalidates iterators and element pointers. To change a container while walking it,
// walk a copy.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace ZELMOUNIT017 {

// An ordered map, held as an AVL tree whose nodes are copied on write.
template <typename Key, typename Value, typename Less = std::less<Key>>
class SharedMap {
  struct Node;
  using Link = std::shared_ptr<Node>;

 public:
  using value_type = std::pair<Key, Value>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = SharedMap::value_type;
    using pointer = const value_type*;
    using reference = const value_type&;

    reference operator*() const { return path_.back()->entry; }
    pointer operator->() const { return &**this; }
    const_iterator& operator++() {
      const Node* visited = path_.back();
      path_.pop_back();
      DescendToFirst(visited->child[kAfter].get());
      return *this;
    }
    const_iterator operator++(int) { return std::exchange(*this, std::next(*this)); }
    bool operator==(const const_iterator& other) const { return Current() == other.Current(); }

   private:
    friend SharedMap;

    const Node* Current() const { return path_.empty() ? nullptr : path_.back(); }
    void DescendToFirst(const Node* node) {
      for (; node; node = node->child[kBefore].get()) path_.push_back(node);
    }

    std::vector<const Node*> path_;  // The current node last, after the ancestors still to come.
  };
  using iterator = const_iterator;

  std::size_t size() const { return root_ ? root_->size : 0; }
  bool empty() const { return !root_; }
  void clear() { root_.reset(); }

  const_iterator begin() const {
    const_iterator first;
    first.DescendToFirst(root_.get());
    return first;
  }
  const_iterator end() const { return {}; }
  const_iterator lower_bound(const Key& key) const {
    const_iterator found;
    for (const Node* node = root_.get(); node;) {
      const bool tooSmall = Less()(node->entry.first, key);
      if (!tooSmall) found.path_.push_back(node);
      node = node->child[tooSmall ? kAfter : kBefore].get();
    }
    return found;
  }

  // Null when the key is absent.
  const Value* Find(const Key& key) const {
    for (const Node* node = root_.get(); node;) {
      const int side = SideOf(key, *node);
      if (side == kHere) return &node->entry.second;
      node = node->child[side].get();
    }
    return nullptr;
  }
  bool contains(const Key& key) const { return Find(key) != nullptr; }

  // False, and nothing changes, when the key is present.
  bool insert(const Key& key, Value value) {
    if (contains(key)) return false;
    insert_or_assign(key, std::move(value));
    return true;
  }
  void insert_or_assign(const Key& key, Value value) { Store(root_, {key, std::move(value)}); }
  // False when the key is absent.
  bool erase(const Key& key) {
    if (!contains(key)) return false;
    Remove(root_, Key(key));  // The argument may live in the node that goes.
    return true;
  }

 private:
  static constexpr int kBefore = 0, kAfter = 1, kHere = 2;

  struct Node {
    value_type entry;
    Link child[2];
    int height = 1;
    std::size_t size = 1;
  };

  static int SideOf(const Key& key, const Node& node) {
    return Less()(key, node.entry.first) ? kBefore : Less()(node.entry.first, key) ? kAfter : kHere;
  }
  static int Height(const Link& link) { return link ? link->height : 0; }

  // Makes the node safe to write. Its ancestors must have been made so already.
  static Node& Own(Link& link) {
    if (link.use_count() > 1) link = std::make_shared<Node>(*link);
    return *link;
  }

  static void Measure(Node& node) {
    node.height = 1 + std::max(Height(node.child[kBefore]), Height(node.child[kAfter]));
    node.size = 1;
    for (const Link& child : node.child) node.size += child ? child->size : 0;
  }

  // Puts the child on `side` in the place of its parent.
  static void Lift(Link& link, int side) {
    Link lifted = std::move(Own(link).child[side]);
    link->child[side] = std::move(Own(lifted).child[1 - side]);
    Measure(*link);
    lifted->child[1 - side] = std::move(link);
    Measure(*lifted);
    link = std::move(lifted);
  }

  static void Rebalance(Link& link) {
    const int lean = Height(link->child[kAfter]) - Height(link->child[kBefore]);
    if (-1 <= lean && lean <= 1) return Measure(*link);
    const int side = lean > 0 ? kAfter : kBefore;
    Link& tall = link->child[side];
    if (Height(tall->child[1 - side]) > Height(tall->child[side])) Lift(tall, 1 - side);
    Lift(link, side);
  }

  static void Store(Link& link, value_type&& entry) {
    if (!link) {
      link = std::make_shared<Node>(Node{std::move(entry)});
      return;
    }
    Node& node = Own(link);
    const int side = SideOf(entry.first, node);
    if (side == kHere) {
      node.entry.second = std::move(entry.second);
      return;
    }
    Store(node.child[side], std::move(entry));
    Rebalance(link);
  }

  static value_type TakeFirst(Link& link) {
    Node& node = Own(link);
    if (!node.child[kBefore]) {
      value_type first = std::move(node.entry);
      link = Link(node.child[kAfter]);
      return first;
    }
    value_type first = TakeFirst(node.child[kBefore]);
    Rebalance(link);
    return first;
  }

  static void Remove(Link& link, const Key& key) {
    Node& node = Own(link);
    if (const int side = SideOf(key, node); side != kHere) {
      Remove(node.child[side], key);
    } else if (node.child[kAfter]) {
      node.entry = TakeFirst(node.child[kAfter]);
    } else {
      link = Link(node.child[kBefore]);
      return;
    }
    Rebalance(link);
  }

  Link root_;
};

// An ordered set.
template <typename Key, typename Less = std::less<Key>>
class SharedSet {
  struct Nothing {};
  using Map = SharedMap<Key, Nothing, Less>;

 public:
  using value_type = Key;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using difference_type = std::ptrdiff_t;
    using value_type = Key;
    using pointer = const Key*;
    using reference = const Key&;

    const_iterator() = default;
    explicit const_iterator(typename Map::const_iterator entry) : entry_(std::move(entry)) {}

    reference operator*() const { return entry_->first; }
    pointer operator->() const { return &entry_->first; }
    const_iterator& operator++() { return ++entry_, *this; }
    const_iterator operator++(int) { return const_iterator(entry_++); }
    bool operator==(const const_iterator&) const = default;

   private:
    typename Map::const_iterator entry_;
  };
  using iterator = const_iterator;

  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  void clear() { map_.clear(); }
  const_iterator begin() const { return const_iterator(map_.begin()); }
  const_iterator end() const { return {}; }

  bool contains(const Key& key) const { return map_.contains(key); }
  // Both return whether the set changed.
  bool insert(const Key& key) { return map_.insert(key, {}); }
  bool erase(const Key& key) { return map_.erase(key); }

 private:
  Map map_;
};

// Distinct values, usually pointers, in the order they were added. Adding, finding and erasing one
// take logarithmic time.
template <typename T>
class SharedList {
 public:
  using value_type = T;

  SharedList() = default;
  SharedList(const SharedList& other) : content_(other.content_), itemsAreCurrent_(false) {}
  SharedList& operator=(const SharedList& other) {
    content_ = other.content_;
    itemsAreCurrent_ = false;
    return *this;
  }

  std::size_t size() const { return content_.values.size(); }
  bool empty() const { return content_.values.empty(); }
  bool contains(const T& value) const { return content_.places.contains(value); }
  void clear() { *this = SharedList(); }

  // False, and nothing changes, when the value is present.
  bool push_back(const T& value) {
    if (!content_.places.insert(value, content_.nextPlace)) return false;
    content_.values.insert_or_assign(content_.nextPlace++, value);
    if (itemsAreCurrent_) items_.push_back(value);
    return true;
  }

  // False when the value is absent.
  bool erase(const T& value) {
    const std::uint64_t* place = content_.places.Find(value);
    if (!place) return false;
    content_.values.erase(*place);
    content_.places.erase(value);
    itemsAreCurrent_ = false;
    return true;
  }

  // The values as a vector, rebuilt only after an erasure or an assignment. Ask again after any
  // change: a reference kept from before may show the old values.
  const std::vector<T>& Items() const {
    if (!itemsAreCurrent_) {
      items_.clear();
      for (const auto& [place, value] : content_.values) items_.push_back(value);
      itemsAreCurrent_ = true;
    }
    return items_;
  }
  auto begin() const { return Items().begin(); }
  auto end() const { return Items().end(); }

 private:
  struct Content {
    SharedMap<std::uint64_t, T> values;
    SharedMap<T, std::uint64_t> places;  // Only searched, so its order by address never shows.
    std::uint64_t nextPlace = 0;
  };

  Content content_;
  mutable std::vector<T> items_;
  mutable bool itemsAreCurrent_ = true;
};

}  // namespace ZELMOUNIT017
