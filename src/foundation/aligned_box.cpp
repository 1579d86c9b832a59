/*
 * Compares and moves axis-aligned boxes through minima and maxima taken coordinate by coordinate.
 * Containment is built on the intersection and inherits its treatment of flat boxes. Both moves go
 * through the corners and box them again, so a series of rotations can keep enlarging the result.
 */
#include "foundation/aligned_box.h"

#include <algorithm>

#include "foundation/xform.h"

namespace {

Vec Lowest(const Vec& a, const Vec& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec Highest(const Vec& a, const Vec& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// Starts from the first point, so the list must not be empty.
AlignedBox BoxAround(const std::vector<Vec>& points) {
  AlignedBox box{points.front(), points.front()};
  for (const Vec& point : points) box = {Lowest(box.min, point), Highest(box.max, point)};
  return box;
}

}  // namespace

bool AlignedBox::Intersects(const AlignedBox& b) const {
  for (int axis = 0; axis < 3; ++axis) {
    // As both boxes are widened, a gap of up to twice the tolerance still counts as touching.
    if (min[axis] - LinearTolerance > b.max[axis] + LinearTolerance) return false;
    if (b.min[axis] - LinearTolerance > max[axis] + LinearTolerance) return false;
  }
  return true;
}

bool AlignedBox::GetIntersection(const AlignedBox& b, AlignedBox& out) const {
  const Vec low = Highest(min, b.min);
  const Vec high = Lowest(max, b.max);
  const bool overlap =
      low.x < high.x && low.y < high.y && (low.z <= high.z || IsLinearEqual(low.z, high.z));
  out = overlap ? AlignedBox{low, high} : AlignedBox{};
  return overlap;
}

bool AlignedBox::Contains(const AlignedBox& b) const {
  AlignedBox common;
  // A box with no extent in x or y is never contained, since the intersection needs a positive
  // overlap there.
  if (!GetIntersection(b, common)) return false;
  for (int axis = 0; axis < 3; ++axis) {
    if (!IsLinearEqual(b.min[axis], common.min[axis])) return false;
    if (!IsLinearEqual(b.max[axis], common.max[axis])) return false;
  }
  return true;
}

void AlignedBox::GetCorners(std::vector<Vec>& corners) const {
  corners = {{min.x, min.y, min.z}, {min.x, min.y, max.z}, {min.x, max.y, min.z},
             {min.x, max.y, max.z}, {max.x, min.y, min.z}, {max.x, min.y, max.z},
             {max.x, max.y, min.z}, {max.x, max.y, max.z}};
}

void AlignedBox::EnsureMinimumSize(double size) {
  for (int axis = 0; axis < 3; ++axis) {
    const double extent = max[axis] - min[axis];
    if (extent >= size) continue;
    // A side of 2 with a wanted size of 5 moves each end out by 1.5.
    min[axis] -= (size - extent) / 2.0;
    max[axis] += (size - extent) / 2.0;
  }
}

void AlignedBox::Transform(const Xform& xform) {
  std::vector<Vec> corners;
  GetCorners(corners);
  // All eight corners are moved, since a rotation can make any of them the new extreme.
  for (Vec& corner : corners) xform.TransformPoint(corner);
  *this = BoxAround(corners);
}

void AlignedBox::TransformBetweenFrames(const Vec& origin1, const Dir& x1, const Dir& y1,
                                        const Dir& z1, const Vec& origin2, const Dir& x2,
                                        const Dir& y2, const Dir& z2) {
  std::vector<Vec> corners;
  GetCorners(corners);
  for (Vec& corner : corners) {
    const Vec offset = corner - origin1;
    // The dot products are the corner's coordinates in the first frame, laid out again along the
    // second frame's axes.
    corner = origin2 + x2 * x1.Dot(offset) + y2 * y1.Dot(offset) + z2 * z1.Dot(offset);
  }
  *this = BoxAround(corners);
}

bool CoordinateRange::SetFromPoints(const std::vector<Vec>& points) {
  if (points.empty()) return false;
  const auto [min, max] = BoxAround(points);
  *this = {min.x, max.x, min.y, max.y, min.z, max.z};
  return true;
}
