#pragma once

// Ways from one place, or one surface, to another.

#include "change/solver.h"

namespace gyx {

// A motion as a turn about an axis and a slide along it.
struct Screw {
  // The transform must not reflect.
  explicit Screw(const Transform& whole);

  // From none at time 0 to the whole at time 1. Any scale grows evenly.
  Transform At(double time) const;
  // None unless it is a turn alone.
  std::optional<Line> FixedAxis() const;

  Transform whole;
  Vec3 direction = kZAxis;
  double angle = 0;  // In [0, pi].
};

// A surface that is `to` at time 1. Where the two are alike it starts as `from`, and what they have
// in common stays put; otherwise it starts as `to` shifted through `anchor`, a point of the face.
Placement Morph(const OrientedSurface& from, const OrientedSurface& to, const Vec3& anchor,
                double time);

}  // namespace gyx
