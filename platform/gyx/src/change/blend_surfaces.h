#pragma once

// The surface of a blend or a chamfer on given unders.

#include <vector>

#include "change/solver.h"

namespace gyx {

struct Under {
  OrientedSurface shape;
  bool behind = true;  // The ball lies in its material.
};

// Which of the places where the unders allow a blend is meant.
struct BlendSite {
  Vec3 centre;     // About where the ball is.
  Vec3 direction;  // About the cross product of the first two unders' normals there; or zero.
  Box3 region;     // A free-form result must cover this.
  // About where the blend's corners are: a line of centres that stops short of one, as where an
  // under ends at its face's border and an end face cuts the blend aslant, leaves it no ball there.
  std::vector<Vec3> corners;
};

// A cylinder, torus or pipe on two unders, and a sphere where they leave the ball one place. Where
// they leave it none, or a line of centres that ends short of a corner of the site, and `carriedOn`
// is given, free-form unders that end short of the ball are carried on past their borders, which
// it then tells. A short line of centres is kept where carrying the unders on, within bounds,
// does not reach the corners. Fails with GYX_ERROR_blend_failed_c.
OrientedSurface BlendSurface(const std::vector<Under>& unders, double radius, const BlendSite& site,
                             bool* carriedOn = nullptr);

// A plane, a cone or else a ruled spline. Fails with GYX_ERROR_blend_failed_c.
OrientedSurface ChamferSurface(const Under& first, const Under& second, GYX_parameter_type type,
                               const std::array<double, 2>& parameters, const BlendSite& site);

}  // namespace gyx
