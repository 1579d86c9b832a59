// What the searches need to know about a shape beyond its points.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/shapes.h"

namespace corvane {

// A circle or an ellipse, seen alike.
struct Conic {
  Frame frame;
  double along = 0;  // The radius along the reference direction.
  double across = 0;
};
std::optional<Conic> ConicOf(const Curve& curve);

// A cylinder, torus or pipe: the points at one distance from a spine.
struct Tube {
  Curve spine;
  double radius = 0;
};
std::optional<Tube> TubeOf(const Surface& surface);

// The frame of an analytic surface; null for any other.
const Frame* FrameOf(const Surface& surface);

// Whether the torus has a hole, so that its tube is a whole circle.
inline bool IsRing(const Torus& torus) {
  return torus.majorRadius > torus.minorRadius + kLinearTolerance;
}

// Whether a parameter of the surface runs along straight lines without end.
bool IsStraight(const Surface& surface, int parameter);

// The surface's range, with straight directions cut down to what passes through `region`. An empty
// region leaves the range whole.
UVBox RangeWithin(const Surface& surface, const Box3& region);

// A length over which the shape has no surprises; infinite for flat ones and for cones.
double FeatureSize(const Curve& curve);
double FeatureSize(const Surface& surface);

// A parameter step over which the curve turns by little.
double ParameterScale(const Curve& curve);

// Boxes that together hold the arc: each piece of a spline in the box of the control points that
// shape it, or an analytic arc in its own box. None for a curve that is known only point by point,
// or a spline with a weight that is not positive.
std::optional<std::vector<Box3>> HullBoxesOf(const Arc& arc);

// Whether the arc's ends are one point.
bool IsClosed(const Arc& arc, double tolerance = kLinearTolerance);

// The ends of `range` with the rising `samples` that lie between them, repeated every `period`
// (unless that is 0).
std::vector<double> SamplesWithin(std::span<const double> samples, double period,
                                  const Interval& range);

// Steps of at most a sixteenth of a turn.
std::vector<double> AngleSpans(const Interval& range);

// The sign of du x dv against the base's normal. Where the offset goes past a centre of curvature
// in one principal direction only, it turns inside out, and its normal points against the base's.
double FoldOf(const OffsetSurface& offset, const PrincipalCurvatures& baseShape);

// The position and first derivatives, with the second left zero: all that an integral over the
// surface needs. On an offset surface they cost one evaluation of the base, where `Evaluate` takes
// several to difference the second derivatives.
SurfacePoint TangentsAt(const Surface& surface, const UV& uv);
// A point of a surface with its principal curvatures, whose normal is the surface's normal there.
// Where the surface's derivatives give both, they come from one evaluation.
struct PointShape {
  Vec3 position;
  PrincipalCurvatures shape;
};
PointShape ShapeAt(const Surface& surface, const UV& uv);
// The same from the surface's own evaluation at `uv`, with both sides above, where a surface whose
// derivatives shape it has that in hand.
PointShape ShapeAt(const Surface& surface, const UV& uv, const SurfacePoint& point);

// The position and the normal, from one evaluation of the base on an offset of such a surface.
std::pair<Vec3, Vec3> PositionAndNormal(const Surface& surface, const UV& uv);
// The same from such a surface's own evaluation at `uv`, with both sides above.
std::pair<Vec3, Vec3> PositionAndNormal(const Surface& surface, const UV& uv,
                                        const SurfacePoint& point);

// As `Surface::ProjectFrom`, with the surface's evaluation at the foot. A search on a B-surface has
// that in hand already.
std::pair<SurfaceFoot, SurfacePoint> ProjectFromAndEvaluate(const Surface& surface,
                                                            const Vec3& point, const UV& start);

// As `Surface::ProjectFrom` from `start`, or `Surface::Project` without one, for a caller that
// asks only whether the surface comes within `reach` of the point. On an offset, where the base's
// foot carried out lies within reach, that point stands without a search of the offset itself for
// a nearer one: the foot returned is then not always the nearest, but it is as far as the nearest
// from being out of reach.
SurfaceFoot ProjectNear(const Surface& surface, const Vec3& point, double reach,
                        const std::optional<UV>& start = std::nullopt);

// Where, sought from `start`, the surface comes within `reach` of the point: on a B-surface the
// parameters of the first point of the descent that does, which need not be the foot; elsewhere
// those of the foot. None where the search from `start` ends farther off, though another stretch of
// the surface may come nearer. Cheaper than `ProjectNear` for a caller that asks only whether the
// point is within reach, and from there seeks the next point along.
std::optional<UV> PointWithinReach(const Surface& surface, const Vec3& point, double reach,
                                   const UV& start);

// The parameters of the surface that lie in `box`, in each direction without a period; in one
// with a period, all of them.
UVBox LimitsWithin(const Surface& surface, const UVBox& box);
// As `Surface::Project`, or `Surface::ProjectFrom` from `start`, over those parameters only: the
// surface is taken to end at the box, as a face on it ends, and a stretch of the surface beyond it
// that comes nearer is not sought. On a B-surface or an offset of one; others are searched whole.
SurfaceFoot ProjectWithin(const Surface& surface, const Vec3& point, const UVBox& box,
                          const std::optional<UV>& start);

// As `ProjectWithin`, or `Surface::Project` where there is no box, but found from `start`, and
// answered only where the foot is proved the nearest point of the surface within the box, to the
// rounding of a search: elsewhere none, and the search over the whole surface is the caller's.
// A proof costs the few parts of the surface that come as near as the foot, and is tried only on
// B-surfaces of degree three or more some way but few control points to a piece, without a period
// or weights, where it costs less than the search.
std::optional<SurfaceFoot> ProjectProvedFrom(const Surface& surface, const Vec3& point,
                                             const UV& start, const std::optional<UVBox>& box);

// Those of an offset, from its base's own evaluation at `uv`, however that was had.
SurfacePoint OffsetTangents(const OffsetSurface& offset, const UV& uv, const SurfacePoint& base);

// The section of a pipe at one parameter of its spine.
Frame SectionOf(const PipeSurface& pipe, double v);

}  // namespace corvane
