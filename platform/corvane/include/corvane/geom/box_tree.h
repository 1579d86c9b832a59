// A bounding-volume hierarchy over numbered boxes. Answers never depend on the order in which the
// tree happens to hold them.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "corvane/geom/vector.h"

namespace corvane {

class BoxTree {
 public:
  BoxTree() = default;
  // Item i has `boxes[i]`. An item with an empty box is never found.
  explicit BoxTree(std::span<const Box3> boxes);

  int Count() const { return static_cast<int>(leaves_.size()); }
  const Box3& BoxOf(int item) const { return nodes_[leaves_[item]].box; }
  Box3 Bounds() const { return root_ < 0 ? Box3{} : nodes_[root_].box; }

  // Both take time in proportion to the depth. The tree is not balanced again, so build a new one
  // once a good share of its items have been added or have moved far.
  int Add(const Box3& box);
  void Update(int item, const Box3& box);

  // In rising order.
  std::vector<int> Overlapping(const Box3& box) const;
  std::vector<int> AlongRay(const Vec3& origin, const Vec3& direction) const;
  // Each pair once, the lower item first, in rising order.
  std::vector<std::pair<int, int>> OverlappingPairs() const;

  // The item whose `distance` is least and below `limit`; of equals, the lowest. An item's distance
  // must be no less than that between its box and `from`, which lets most items go unmeasured.
  std::optional<int> Nearest(const Box3& from, const std::function<double(int)>& distance,
                             double limit = kInfinity) const;

 private:
  struct Node {
    Box3 box;
    int parent = -1;
    int left = -1;  // Negative in a leaf.
    int right = -1;
    int item = -1;
  };

  int Build(std::span<int> leaves);
  int Join(int left, int right);
  void Refit(int node);
  template <class Test>
  std::vector<int> Collect(const Test& test) const;

  std::vector<Node> nodes_;
  std::vector<int> leaves_;  // By item.
  int root_ = -1;
};

}  // namespace corvane
