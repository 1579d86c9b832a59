#pragma once

// Isoclines: the curves along which a surface makes one angle with a direction.

#include <optional>

#include "stored/measures.h"

namespace gyx {

// The curve next to `beside` on which outward normal . direction = sine. It is a line or a circle
// where it can be, and else a spline that runs the length of `beside`. None if the surface does not
// turn to that angle from there, as a plane does not.
std::optional<Arc> IsoclineNear(const Arc& beside, const OrientedSurface& shape,
                                const Vec3& direction, double sine);

}  // namespace gyx
