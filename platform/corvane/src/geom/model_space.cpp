// Whether a shape lies in the model space. A bounded shape must lie inside it whole. An unbounded
// one must pass through it, and its sizes must fit in it, so that what a body cuts from it lies
// inside too.

#include <algorithm>
#include <cmath>

#include "corvane/geom/shapes.h"
#include "geom/numerics.h"

namespace corvane {
namespace {

constexpr double kSide = 2 * kModelSpaceReach;

// The cube about a ball of the radius round the centre lies in the space.
bool LiesInModelSpace(const Vec3& centre, double radius) {
  const double reach = kModelSpaceReach - std::abs(radius);
  return std::abs(centre.x) <= reach && std::abs(centre.y) <= reach && std::abs(centre.z) <= reach;
}

bool FitsInModelSpace(double length) { return std::abs(length) <= kSide; }

// Where a line through `origin` along the unit `direction` passes the origin nearest.
bool LineMeetsModelSpace(const Vec3& origin, const Vec3& direction) {
  return LiesInModelSpace(origin - Dot(origin, direction) * direction);
}

bool PlaneMeetsModelSpace(const Frame& frame) {
  return LiesInModelSpace(Dot(frame.origin, frame.axis) * frame.axis);
}

template <class Points>
bool AllLieInModelSpace(const Points& points) {
  return std::ranges::all_of(points, [](const Vec3& point) { return LiesInModelSpace(point); });
}

}  // namespace

bool LiesInModelSpace(const Vec3& point) { return LiesInModelSpace(point, 0); }

bool LiesInModelSpace(const Curve& curve) {
  return std::visit(
      Match{[](const Line& line) { return LineMeetsModelSpace(line.origin, line.direction); },
            [](const Circle& c) { return LiesInModelSpace(c.frame.origin, c.radius); },
            [](const Ellipse& e) { return LiesInModelSpace(e.frame.origin, e.majorRadius); },
            // A spline lies in the hull of its points.
            [](const BCurve& spline) { return AllLieInModelSpace(spline.points); },
            // The guide lies on the curve, which the two surfaces cut from the space.
            [](const IntersectionCurve& c) {
              return std::ranges::all_of(c.guide, [](const IntersectionCurve::GuidePoint& point) {
                return LiesInModelSpace(point.position);
              });
            },
            [](const ContactCurve& c) { return LiesInModelSpace(c.spine); }},
      curve.Shape());
}

bool LiesInModelSpace(const Surface& surface) {
  return std::visit(
      Match{
          [](const Plane& plane) { return PlaneMeetsModelSpace(plane.frame); },
          [](const Cylinder& c) {
            return LineMeetsModelSpace(c.frame.origin, c.frame.axis) && FitsInModelSpace(c.radius);
          },
          [](const Cone& c) {
            return LineMeetsModelSpace(c.frame.origin, c.frame.axis) && FitsInModelSpace(c.radius);
          },
          [](const Sphere& s) { return LiesInModelSpace(s.frame.origin, s.radius); },
          [](const Torus& t) {
            return LiesInModelSpace(t.frame.origin, std::abs(t.majorRadius) + t.minorRadius);
          },
          [](const BSurface& spline) { return AllLieInModelSpace(spline.points); },
          [](const SweptSurface& s) { return LiesInModelSpace(s.profile); },
          [](const SpunSurface& s) {
            return LiesInModelSpace(s.profile) &&
                   LineMeetsModelSpace(s.axis.origin, s.axis.direction);
          },
          [](const OffsetSurface& s) {
            return LiesInModelSpace(s.base) && FitsInModelSpace(s.distance);
          },
          [](const PipeSurface& s) {
            return LiesInModelSpace(s.spine) && FitsInModelSpace(s.radius);
          }},
      surface.Shape());
}

}  // namespace corvane
