#pragma once

// Surfaces of straight lines along a curve: chamfers and tapers.

#include <functional>
#include <optional>

#include "stored/measures.h"

namespace gyx {

struct Ruling {
  Vec3 from;
  Vec3 to;
};

// The surface through the rulings at the parameters of `guide`. It is a plane, cylinder or cone if
// the one at `middle` sweeps out all the others, and else a spline that reaches somewhat beyond
// their ends.
std::optional<Surface> RuledSurface(const Arc& guide, double middle,
                                    const std::function<Ruling(double)>& rulingAt);

// With the sense in which its normal at `point` is on the side of `outwards`.
OrientedSurface Facing(const Surface& surface, const Vec3& point, const Vec3& outwards);

}  // namespace gyx
