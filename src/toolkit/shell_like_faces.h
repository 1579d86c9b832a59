#pragma once

// Whether two faces are the sides of a wall of constant thickness, judged by geometry alone.

#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

// The faces lie on analytic surfaces of one class, with material between them. A false answer may
// still have written the thickness.
bool FacesAreShellLike(Tag face, Tag otherFace, double& thickness);

// The case of two cones, given their surfaces and their geometry.
bool ConesAreShellLike(Tag face, Tag otherFace, const Vec& position, const Vec& otherPosition,
                       const Dir& axis, const Dir& otherAxis, double halfAngle,
                       double otherHalfAngle, Tag cone, Tag otherCone, double& thickness);

Vec ConeApex(Tag cone);

}  // namespace ZELMOUNIT017
