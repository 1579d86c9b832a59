#pragma once

#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"

struct Xform;

// A box along the coordinate axes, laid out as the kernel's: the three minima, then the maxima.
struct AlignedBox {
  Vec min;
  Vec max;

  // True also for boxes that only touch: each is widened by the linear tolerance.
  bool Intersects(const AlignedBox& b) const;
  // The common box; false, with `out` all zeros, when there is none. Touching in x or y does not
  // count but touching in z does, so that the flat boxes of two-dimensional data can intersect.
  bool GetIntersection(const AlignedBox& b, AlignedBox& out) const;
  // `b` intersects this box as in GetIntersection and does not stick out of it.
  bool Contains(const AlignedBox& b) const;

  // Replaces `corners`. They run from `min` to `max`, z changing fastest and x slowest.
  void GetCorners(std::vector<Vec>& corners) const;
  Vec GetCentre() const { return min + (max - min) * 0.5; }

  // Widens each side that is shorter than `size`, about its middle.
  void EnsureMinimumSize(double size);
  // Becomes the box around the moved corners, so a rotation makes it grow.
  void Transform(const Xform& xform);
  // The same for the motion that takes the first frame onto the second.
  void TransformBetweenFrames(const Vec& origin1, const Dir& x1, const Dir& y1, const Dir& z1,
                              const Vec& origin2, const Dir& x2, const Dir& y2, const Dir& z2);

  // The box of a topological entity; false, and unchanged, when the kernel has none.
  // (Defined in the kernel access layer.)
  bool SetFromEntity(Tag entity);
};

// The extent of a set of points, axis by axis.
struct CoordinateRange {
  double minX = 0.0, maxX = 0.0;
  double minY = 0.0, maxY = 0.0;
  double minZ = 0.0, maxZ = 0.0;

  // False, and unchanged, when there are no points.
  bool SetFromPoints(const std::vector<Vec>& points);

  Vec GetMinimum() const { return {minX, minY, minZ}; }
  Vec GetMaximum() const { return {maxX, maxY, maxZ}; }
};
