/*
 * Keeps numbered boxes in a binary tree, so that searches for overlaps, rays and nearest items can
 * pass over whole groups at once. Nodes sit in one vector and refer to each other by index, with a
 * negative index for none; leaves_ leads from an item to its node. An inner node's box encloses
 * those of its two children, and the searches skip a subtree on the strength of that box alone.
 * Whatever changes a leaf must therefore refit the nodes above it, as Add and Update do.
 */
#include "corvane/geom/box_tree.h"

namespace corvane {
namespace {

Box3 Union(Box3 a, const Box3& b) {
  a.Add(b);
  return a;
}

// An empty box has no centre, so the origin stands in to give it a place in the ordering.
Vec3 CentreOf(const Box3& box) { return box.IsEmpty() ? Vec3{} : box.Centre(); }

bool MeetsRay(const Box3& box, const Vec3& origin, const Vec3& direction) {
  if (box.IsEmpty()) return false;
  // The stretch of the ray that lies between the planes of the axes seen so far. It starts at 0,
  // so a box behind the origin is missed. For a box from 1 to 2 and a direction of 0.5 from 0, it
  // becomes 2 to 4.
  Interval inside{0, kInfinity};
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes is between them everywhere or nowhere, and dividing by zero
    // could give NaN.
    if (direction[i] == 0) {
      if (origin[i] < box.low[i] || origin[i] > box.high[i]) return false;
      continue;
    }
    const double a = (box.low[i] - origin[i]) / direction[i];
    const double b = (box.high[i] - origin[i]) / direction[i];
    inside = {std::max(inside.low, std::min(a, b)), std::min(inside.high, std::max(a, b))};
  }
  return !inside.IsEmpty();
}

}  // namespace

BoxTree::BoxTree(std::span<const Box3> boxes) {
  nodes_.reserve(2 * boxes.size());
  leaves_.reserve(boxes.size());
  for (const Box3& box : boxes) {
    nodes_.push_back({.box = box, .item = Count()});
    leaves_.push_back(Count());
  }
  // Build reorders what it is given, while leaves_ must stay in the order of the items.
  std::vector<int> order = leaves_;
  if (!order.empty()) root_ = Build(order);
}

// Halves the leaves along the direction in which their centres spread most.
int BoxTree::Build(std::span<int> leaves) {
  if (leaves.size() == 1) return leaves[0];
  Box3 centres;
  for (int leaf : leaves) centres.Add(CentreOf(nodes_[leaf].box));
  const Vec3 spread = centres.Size();
  const int axis = std::ranges::max({0, 1, 2}, {}, [&](int i) { return spread[i]; });
  const size_t half = leaves.size() / 2;
  // Splitting by count rather than by position keeps the depth logarithmic even when all centres
  // coincide. Five leaves give two and three; with two or more neither half is empty.
  std::ranges::nth_element(leaves, leaves.begin() + half, {},
                           [&](int leaf) { return CentreOf(nodes_[leaf].box)[axis]; });
  const int left = Build(leaves.first(half));
  return Join(left, Build(leaves.subspan(half)));
}

int BoxTree::Join(int left, int right) {
  const int node = static_cast<int>(nodes_.size());
  nodes_.push_back(
      {.box = Union(nodes_[left].box, nodes_[right].box), .left = left, .right = right});
  nodes_[left].parent = nodes_[right].parent = node;
  return node;
}

// The starting node must be an inner one, since its children are read. A negative node, such as
// the parent of a lone leaf, leaves nothing to do.
void BoxTree::Refit(int node) {
  for (; node >= 0; node = nodes_[node].parent) {
    nodes_[node].box = Union(nodes_[nodes_[node].left].box, nodes_[nodes_[node].right].box);
  }
}

int BoxTree::Add(const Box3& box) {
  const int item = Count(), leaf = static_cast<int>(nodes_.size());
  nodes_.push_back({.box = box, .item = item});
  leaves_.push_back(leaf);
  if (root_ < 0) {
    root_ = leaf;
    return item;
  }
  const auto growth = [&](int node) {
    return Union(nodes_[node].box, box).Diagonal() - nodes_[node].box.Diagonal();
  };
  int sibling = root_;
  while (nodes_[sibling].left >= 0) {
    sibling = std::ranges::min(nodes_[sibling].left, nodes_[sibling].right, {}, growth);
  }
  // The old parent must be read first, because Join overwrites it. The new pair then takes the
  // sibling's place beneath it.
  const int parent = nodes_[sibling].parent, pair = Join(sibling, leaf);
  nodes_[pair].parent = parent;
  if (parent < 0) {
    root_ = pair;
  } else {
    (nodes_[parent].left == sibling ? nodes_[parent].left : nodes_[parent].right) = pair;
    Refit(parent);
  }
  return item;
}

void BoxTree::Update(int item, const Box3& box) {
  // The tree keeps its shape, so boxes that move far make searches slower but not wrong.
  nodes_[leaves_[item]].box = box;
  Refit(nodes_[leaves_[item]].parent);
}

// The test must accept a box whenever it accepts one inside it, or items are lost with the
// subtree. Sorting makes the result independent of the tree's shape.
template <class Test>
std::vector<int> BoxTree::Collect(const Test& test) const {
  std::vector<int> items;
  const auto visit = [&](const auto& self, int index) -> void {
    const Node& node = nodes_[index];
    if (!test(node.box)) return;
    if (node.left < 0) return items.push_back(node.item);
    self(self, node.left);
    self(self, node.right);
  };
  if (root_ >= 0) visit(visit, root_);
  std::ranges::sort(items);
  return items;
}

std::vector<int> BoxTree::Overlapping(const Box3& box) const {
  return Collect([&](const Box3& other) { return !other.IsEmpty() && other.Overlaps(box); });
}

std::vector<int> BoxTree::AlongRay(const Vec3& origin, const Vec3& direction) const {
  return Collect([&](const Box3& box) { return MeetsRay(box, origin, direction); });
}

std::vector<std::pair<int, int>> BoxTree::OverlappingPairs() const {
  std::vector<std::pair<int, int>> pairs;
  for (int item = 0; item < Count(); ++item) {
    for (int other : Overlapping(BoxOf(item))) {
      // Each pair is found from both sides; this keeps the one with the lower item first and drops
      // an item's overlap with itself.
      if (other > item) pairs.emplace_back(item, other);
    }
  }
  return pairs;
}

// The gap between boxes must not exceed what `distance` measures for an item, or the nearest one
// may be skipped. An item exactly at the given limit is not returned, but among equals found below
// it the lowest number wins.
std::optional<int> BoxTree::Nearest(const Box3& from, const std::function<double(int)>& distance,
                                    double limit) const {
  std::optional<int> best;
  const auto gapTo = [&](int index) {
    return nodes_[index].box.IsEmpty() ? kInfinity : nodes_[index].box.DistanceTo(from);
  };
  const auto visit = [&](const auto& self, int index, double gap) -> void {
    if (gap > limit || gap == kInfinity) return;
    const Node& node = nodes_[index];
    if (node.left < 0) {
      const double measured = distance(node.item);
      if (measured < limit || (best && measured == limit && node.item < *best)) {
        limit = measured;
        best = node.item;
      }
      return;
    }
    std::pair near(gapTo(node.left), node.left), far(gapTo(node.right), node.right);
    // Visiting the nearer child first tightens the limit early: if it yields 3, a far child with a
    // gap of 4 is skipped.
    if (far < near) std::swap(near, far);
    self(self, near.second, near.first);
    self(self, far.second, far.first);
  };
  if (root_ >= 0) visit(visit, root_, gapTo(root_));
  return best;
}

}  // namespace corvane
