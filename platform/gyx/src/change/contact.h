#pragma once

// The curves that cannot be had by crossing two surfaces: where surfaces only touch, and where a
// sheet ends.

#include <array>
#include <optional>

#include "call.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"

namespace gyx {

// Faces whose normals differ by less than this meet smoothly. It is far above the angular
// tolerance: surfaces that cross at such an angle cannot be intersected accurately anyway.
inline constexpr double kSmoothAngle = 1e-6;

// Where to sample an arc: off the halves and quarters, at which designs put their coincidences.
inline constexpr std::array kSampleFractions{0.07, 0.46, 0.89};

// Faces that meet at less than this do so almost smoothly: where they stay together, a third face
// cuts them too obliquely for their corner to be found on all three.
inline constexpr double kAlmostSmoothAngle = 2e-2;

// The angle at which faces that a file writes as touching, within `room` of each other, may meet
// along a stretch of `length`: a thousandth of a radian, or on a short stretch as much as parts
// them by no more than the room over its length, so that nowhere about it can they be told apart;
// but never more than faces meet at almost smoothly.
double TouchingAngle(double room, double length);

// What a ball sweeps out: a cylinder, a torus, a pipe, or a sphere, which has no spine.
struct Tube {
  Curve spine;
  Vec3 centre;  // Of a sphere.
  double radius = 0;

  // The centre of the ball that is nearest to `point`.
  Vec3 CentreNear(const Vec3& point) const {
    return spine ? spine.Project(point).position : centre;
  }
};

std::optional<Tube> TubeOf(const Surface& surface);

// The circle along which the ball whose centre is at `t` on the spine touches the tube, square to
// the spine there, starting towards `towards`.
Curve SectionAt(const Tube& tube, double t, const Vec3& towards);

// Null when there is none.
const IntersectionBranch* NearestBranch(const SurfaceIntersection& meeting, const Vec3& point);

// Whether the surface is ruled along the unit vector `way`, to within kSmoothAngle: a plane square
// to it, or a cylinder along it. Such surfaces meet in lines of that way, so that three of them,
// as upright walls and the rounds between them are, have no point in common once the line that
// they shared has parted.
bool IsRuledAlong(const Surface& surface, const Vec3& way);

// The curve near `point` along which two surfaces that do not coincide touch: from a closed form,
// or where one rolls on the other, or where two tubes continue each other, or along a ruling where
// two cones stand on parallel axes. A line between surfaces that touch only to within the tolerance
// lies midway between them.
std::optional<Curve> TouchCurve(const Surface& a, const Surface& b, const Vec3& point);

// The feet of a curve on a surface: the curve itself if it lies there already. Fails with
// GYX_ERROR_geometry_failed_c where feet of feet would nest too deep.
Curve Projected(const Curve& curve, const Surface& surface);

// The surface that is ruled along the normals of `surface` from an arc in it, if that is a simple
// one. It stands in for the missing neighbour of a laminar edge. With a unit vector `up`, the
// normals are first laid level.
std::optional<Surface> RuledAlongNormals(const Arc& arc, const Surface& surface,
                                         const Vec3& up = {});

// The curve of `to` that has the parameters which the arc has on `from`, if one of them is fixed.
std::optional<Curve> AtSameParameters(const Arc& arc, const Surface& from, const Surface& to);

}  // namespace gyx
