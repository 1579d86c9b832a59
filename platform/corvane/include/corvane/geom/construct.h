// Shapes derived from other shapes. Each comes in the simplest kind that is exact.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/shapes.h"

namespace corvane {

// A surface, and whether its normal is that of the general surface that it stands for.
struct OrientedSurface {
  Surface surface;
  bool sense = true;
};

// A plane or a cylinder if it can be, else a `SweptSurface`. None for a line swept along itself.
std::optional<OrientedSurface> Sweep(const Curve& profile, const Vec3& direction);

// A plane, cylinder, cone, sphere or torus if it can be, else a `SpunSurface`. The arc, which must
// not cross the axis, chooses the sheet. None for a profile that covers no area.
std::optional<OrientedSurface> Spin(const Arc& profile, const Line& axis);

// A cylinder, a torus or a `PipeSurface`. The normal points away from the spine.
Surface Pipe(const Curve& spine, double radius);

// Where a ball that rolls along `spine` touches `surface`: a line, a circle, an ellipse or a
// `ContactCurve`. It runs the way the spine does.
Curve Contact(const Curve& spine, const Surface& surface);

// The curve of a surface along which parameter `fixed` (0 for u, 1 for v) has the given value. It
// runs with the other parameter. None at a pole, and on offset surfaces and along pipes.
std::optional<Curve> IsoCurve(const Surface& surface, int fixed, double value);

// The same points, run the other way.
Curve Reversed(const Curve& curve);

// The stretch from one point of the curve forwards to another, which on a periodic curve starts in
// its range; once round when the points coincide on a closed curve. When `to` comes before `from`
// on an open curve, the interval is empty: its ends are still their parameters.
Interval RangeBetween(const Curve& curve, const Vec3& from, const Vec3& to,
                      double tolerance = kLinearTolerance);
// The same, with the feet of the points on the curve found by `footOf`, as by a caller that keeps
// the feet it has found.
Interval RangeBetween(const Curve& curve, const Vec3& from, const Vec3& to, double tolerance,
                      const std::function<CurveFoot(const Vec3&)>& footOf);

// A plane that holds the arc.
std::optional<Plane> PlaneOf(const Arc& arc, double tolerance = kLinearTolerance);

// Limits for a polyline; 0 sets none.
struct ChordLimits {
  double gap = 0;    // Between a chord and the curve.
  double angle = 0;  // Between a chord and the curve.
  double length = 0;
};

// The parameters of a polyline along the arc, with both its ends.
std::vector<double> Polyline(const Arc& arc, const ChordLimits& limits);

// ---- Splines ----

// The cubic with continuous curvature through two or more points at rising parameters. For a
// periodic one the last point repeats the first.
BCurve Interpolate(std::span<const Vec3> points, std::span<const double> parameters, bool periodic);

// A cubic that follows the arc to within `tolerance`, with the same parameters.
BCurve Approximate(const Arc& arc, double tolerance);
// A bicubic on even steps that follows the surface over the window, with the same parameters. Its
// borders leave as the surface does, so that the end spans need no finer steps than the rest. It is
// held to `tolerance` halfway between its steps along the window's borders and middle lines, and at
// the middles of its cells, unless that would take more than 512 steps in a parameter, or finer
// steps stop shrinking the gap as a smooth surface's would: at a fold, or where the surface is
// itself known only to within more than `tolerance`. Then it is the closer of its last two tries.
BSurface Approximate(const Surface& surface, const UVBox& window, double tolerance);

// The same curve with one more knot, strictly inside its range.
BCurve InsertKnot(const BCurve& curve, double t);

}  // namespace corvane
