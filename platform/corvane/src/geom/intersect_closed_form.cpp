// The intersections of analytic surfaces that are lines, circles and ellipses.
//
// Surfaces about one axis meet where their meridians do, and surfaces along one direction where
// their cross-sections do: both come down to lines and circles in a plane. The other cases are
// oblique plane sections, to which quadrics round a common sphere also reduce.

#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"

namespace corvane {
namespace {

using Result = std::optional<SurfaceIntersection>;

// A little wider than the angular tolerance: directions that were rounded in a file still count.
constexpr double kAligned = 1e-10;
// A longer ellipse cannot be placed to the linear tolerance.
constexpr double kLongestEllipse = 1e6;

void AddBranch(SurfaceIntersection& result, const Curve& curve, bool tangent = false) {
  result.branches.push_back({Arc::Whole(curve), tangent});
}

// ---- Lines and circles in a plane ----

// The line through `point` with the unit `normal`, or with a radius the circle round it.
struct Section {
  Vec3 point;
  Vec3 normal;
  double radius = 0;
};

// One point that is `tangent`, or up to two that are not.
struct SectionMeeting {
  std::vector<Vec3> points;
  bool tangent = false;
};

SectionMeeting Chord(const Vec3& middle, const Vec3& along, double radius, double offset) {
  const double half = std::sqrt(std::max(0.0, (radius - offset) * (radius + offset)));
  return {{middle - half * along, middle + half * along}};
}

SectionMeeting MeetCircles(const Section& a, const Section& b, const Vec3& across) {
  const double apart = Distance(a.point, b.point);
  const double outer = a.radius + b.radius, inner = std::abs(a.radius - b.radius);
  if (apart <= kLinearTolerance || !Interval{inner, outer}.Contains(apart, kLinearTolerance)) {
    return {};
  }
  const Vec3 towards = (b.point - a.point) / apart;
  const double offset = (apart + (a.radius - b.radius) * outer / apart) / 2;
  if (!Interval{inner, outer}.Contains(apart, -kLinearTolerance)) {
    return {{a.point + std::copysign(a.radius, offset) * towards}, true};
  }
  return Chord(a.point + offset * towards, Cross(across, towards), a.radius, offset);
}

// `across` is the normal of the plane that both are in.
SectionMeeting Meet(const Section& a, const Section& b, const Vec3& across) {
  if (a.radius > 0) return b.radius > 0 ? MeetCircles(a, b, across) : Meet(b, a, across);
  const Vec3 along = Cross(across, a.normal);
  if (b.radius == 0) {
    const double sine = Dot(along, b.normal);
    if (std::abs(sine) <= kAligned) return {};
    return {{a.point + Dot(b.point - a.point, b.normal) / sine * along}};
  }
  const double height = Dot(b.point - a.point, a.normal), excess = std::abs(height) - b.radius;
  const Vec3 foot = b.point - height * a.normal;
  if (excess > kLinearTolerance) return {};
  if (excess >= -kLinearTolerance) return {{foot}, true};
  return Chord(foot, along, b.radius, height);
}

// ---- Surfaces along one direction ----

Section CrossSection(const Surface& surface, const Vec3& origin, const Vec3& direction) {
  const Frame& frame = *FrameOf(surface);
  const Vec3 point = origin + Reject(frame.origin - origin, direction);
  if (const auto* cylinder = surface.As<Cylinder>()) return {point, {}, cylinder->radius};
  return {point, Unit(Reject(frame.axis, direction))};
}

SurfaceIntersection IntersectAlong(const Surface& a, const Surface& b, const Vec3& direction) {
  const Vec3& origin = FrameOf(b)->origin;
  const SectionMeeting meeting =
      Meet(CrossSection(a, origin, direction), CrossSection(b, origin, direction), direction);
  SurfaceIntersection result;
  for (const Vec3& point : meeting.points) {
    AddBranch(result, Line{point, direction}, meeting.tangent);
  }
  return result;
}

// ---- Surfaces about one axis ----

// `a` is not of a later kind than `b`, and not both are planes.
std::optional<Frame> CommonAxis(const Surface& a, const Surface& b) {
  const Frame &p = *FrameOf(a), &q = *FrameOf(b);
  const auto holdsOrigin = [](const Frame& axis, const Frame& other) {
    return Length(Reject(other.origin - axis.origin, axis.axis)) <= kLinearTolerance;
  };
  const auto when = [](bool holds, const Frame& frame) {
    return holds ? std::optional(frame) : std::nullopt;
  };
  if (b.As<Sphere>()) {
    if (a.As<Plane>()) return Frame{q.origin, p.axis, p.reference};
    if (!a.As<Sphere>()) return when(holdsOrigin(p, q), p);
    return p.origin == q.origin ? p : Frame::About(p.origin, q.origin - p.origin, p.reference);
  }
  if (a.As<Sphere>()) return when(holdsOrigin(q, p), q);
  return when(AreParallel(p.axis, q.axis, kAligned) && (a.As<Plane>() || holdsOrigin(q, p)), q);
}

// With x for the distance from the axis and z for the height along it.
Section MeridianSection(const Surface& surface, const Frame& axis) {
  const Frame& frame = *FrameOf(surface);
  const double height = Dot(frame.origin - axis.origin, axis.axis);
  const double up = SignOf(Dot(frame.axis, axis.axis) > 0);
  return std::visit(
      Match{[&](const Cylinder& cylinder) {
              return Section{{cylinder.radius, 0, height}, kXAxis};
            },
            [&](const Cone& cone) {
              return Section{{cone.radius, 0, height},
                             {std::cos(cone.halfAngle), 0, -up * std::sin(cone.halfAngle)}};
            },
            [&](const Sphere& sphere) {
              return Section{{0, 0, height}, {}, sphere.radius};
            },
            [&](const Torus& t) {
              return Section{{t.majorRadius, 0, height}, {}, t.minorRadius};
            },
            [&](const auto&) {
              const double level =
                  Dot(frame.origin - axis.origin, frame.axis) / Dot(axis.axis, frame.axis);
              return Section{{0, 0, level}, kZAxis};
            }},
      surface.Shape());
}

SurfaceIntersection IntersectAbout(const Surface& a, const Surface& b, const Frame& axis) {
  const SectionMeeting meeting = Meet(MeridianSection(a, axis), MeridianSection(b, axis), kYAxis);
  SurfaceIntersection result;
  for (const Vec3& point : meeting.points) {
    const Vec3 centre = axis.origin + point.z * axis.axis;
    if (point.x > kLinearTolerance) {
      AddBranch(result, Circle{{centre, axis.axis, axis.reference}, point.x}, meeting.tangent);
    } else if (point.x >= -kLinearTolerance) {
      result.points.push_back(centre);
    }
  }
  return result;
}

// ---- Oblique plane sections ----

Result OneEllipse(const Vec3& centre, const Vec3& normal, const Vec3& towards, double major,
                  double minor) {
  if (major > kLongestEllipse) return std::nullopt;
  const Frame frame = Frame::About(centre, normal, towards);
  SurfaceIntersection result;
  if (major - minor <= kLinearTolerance / 10) {
    AddBranch(result, Circle{frame, minor});
  } else {
    AddBranch(result, Ellipse{frame, major, minor});
  }
  return result;
}

Result CutCylinder(const Frame& plane, const Cylinder& cylinder) {
  const auto& [origin, axis, reference] = cylinder.frame;
  const double cosine = Dot(plane.axis, axis);
  const Vec3 centre = origin + Dot(plane.origin - origin, plane.axis) / cosine * axis;
  return OneEllipse(centre, plane.axis, Reject(axis, plane.axis),
                    cylinder.radius / std::abs(cosine), cylinder.radius);
}

// `uphill` is the direction, square to the axis, in which the plane's normal leans.
SurfaceIntersection CutConeAtApex(const Vec3& normal, const Cone& cone, const Vec3& uphill) {
  const Vec3& axis = cone.frame.axis;
  const double sine = std::sin(cone.halfAngle), cosine = std::cos(cone.halfAngle);
  // The cosine of the angle, about the axis, between `uphill` and a ruling in the plane.
  const double turn = -cosine * Dot(normal, axis) / (sine * Dot(normal, uphill));
  if (std::abs(turn) > 1 + kAligned) return {.points = {cone.Apex()}};
  const bool tangent = std::abs(turn) >= 1 - kAligned;
  const double aside = tangent ? 0 : std::sqrt(1 - turn * turn);
  SurfaceIntersection result;
  for (double side : {-aside, aside}) {
    const Vec3 out = Unit(turn * uphill + side * Cross(axis, uphill));
    const Line ruling{cone.Apex(), cosine * axis + sine * out};
    result.branches.push_back({{ruling, {0, kUnboundedReach}}, tangent});
    if (tangent) break;
  }
  return result;
}

// The ends of the ellipse are on the two rulings in the plane of symmetry.
Result CutCone(const Frame& plane, const Cone& cone) {
  const Vec3 &axis = cone.frame.axis, apex = cone.Apex(), uphill = Unit(Reject(plane.axis, axis));
  const double depth = Dot(plane.origin - apex, plane.axis), slope = std::tan(cone.halfAngle);
  if (std::abs(depth) <= kLinearTolerance) return CutConeAtApex(plane.axis, cone, uphill);
  const Vec3 first = axis + slope * uphill, second = axis - slope * uphill;
  const double a = Dot(first, plane.axis) / depth, b = Dot(second, plane.axis) / depth;
  if (a <= 0 && b <= 0) return SurfaceIntersection{};
  if (a <= 0 || b <= 0) return std::nullopt;  // A hyperbola or a parabola.
  const Vec3 from = apex + first / a, to = apex + second / b;
  return OneEllipse((from + to) / 2, plane.axis, to - from, Distance(from, to) / 2,
                    slope / std::sqrt(a * b));
}

Result CutTorus(const Frame& plane, const Torus& torus) {
  const auto& [centre, axis, reference] = torus.frame;
  const double major = torus.majorRadius, minor = torus.minorRadius;
  const double offset = std::abs(Dot(centre - plane.origin, plane.axis));
  const Vec3 level = Cross(axis, plane.axis);
  if (offset > std::max(major, 0.0) * Length(level) + minor + kLinearTolerance) {
    return SurfaceIntersection{};
  }
  if (offset > kLinearTolerance) return std::nullopt;

  const bool holdsAxis = ArePerpendicular(axis, plane.axis, kAligned);
  const bool touchesTwice = std::abs(major * Length(level) - minor) <= kLinearTolerance;
  if (!holdsAxis && !touchesTwice) return std::nullopt;
  SurfaceIntersection result;
  for (const Vec3& out : {Unit(level), -Unit(level)}) {
    if (holdsAxis) {
      const Circle tube{Frame::About(centre + major * out, Cross(out, axis), out), minor};
      result.branches.push_back(
          {{tube, IsRing(torus) ? Interval{0, kTwoPi} : Surface(torus).Range().v}});
    } else {
      AddBranch(result, Circle{Frame::About(centre + minor * out, plane.axis, out), major});
    }
  }
  return result;
}

// ---- Cylinders and cones round one sphere ----

// A cylinder is the cone of half angle 0.
Cone AsCone(const Surface& surface) {
  const Cylinder* cylinder = surface.As<Cylinder>();
  return cylinder ? Cone{cylinder->frame, cylinder->radius, 0} : *surface.As<Cone>();
}

// The radius of the sphere that touches the surface all round, given its centre on the axis.
double InscribedRadius(const Cone& cone, const Vec3& centre) {
  return cone.radius * std::cos(cone.halfAngle) +
         Dot(centre - cone.frame.origin, cone.frame.axis) * std::sin(cone.halfAngle);
}

// On either surface, the length of the tangent to the common sphere is linear in the position; the
// surfaces meet in the two planes where those lengths are equal or opposite.
Result IntersectQuadrics(const Surface& a, const Surface& b) {
  const Cone p = AsCone(a), q = AsCone(b);
  const Vec3 normal = Cross(p.frame.axis, q.frame.axis), apart = q.frame.origin - p.frame.origin;
  if (Length(normal) <= kAligned) return std::nullopt;
  const double skew = std::abs(Dot(apart, Unit(normal)));
  if (b.As<Cylinder>() && skew > p.radius + q.radius + kLinearTolerance)
    return SurfaceIntersection{};
  const Vec3 centre = p.frame.origin + Determinant(apart, q.frame.axis, normal) /
                                           SquaredLength(normal) * p.frame.axis;
  const double radius = InscribedRadius(p, centre);
  if (skew > kLinearTolerance || std::abs(radius - InscribedRadius(q, centre)) > kLinearTolerance) {
    return std::nullopt;
  }

  SurfaceIntersection result;
  for (double sign : {-1.0, 1.0}) {
    const Vec3 gradient =
        p.frame.axis / std::cos(p.halfAngle) + sign * q.frame.axis / std::cos(q.halfAngle);
    const double atCentre = radius * (std::tan(p.halfAngle) + sign * std::tan(q.halfAngle));
    const Vec3 origin = centre - atCentre / SquaredLength(gradient) * gradient;
    const Result section = IntersectInClosedForm(Plane{Frame::About(origin, gradient)}, a);
    if (!section) return std::nullopt;
    // The planes also hold what would lie on a cone's other half.
    std::ranges::copy_if(section->branches, std::back_inserter(result.branches),
                         [&](const IntersectionBranch& branch) {
                           return b.Contains(branch.arc.curve.Position(1), 100 * kLinearTolerance);
                         });
  }
  return result;
}

Result IntersectWithPlane(const Surface& a, const Surface& b) {
  const Frame &plane = *FrameOf(a), &other = *FrameOf(b);
  if (const auto* cylinder = b.As<Cylinder>()) {
    return ArePerpendicular(plane.axis, other.axis, kAligned) ? IntersectAlong(a, b, other.axis)
                                                              : CutCylinder(plane, *cylinder);
  }
  if (const auto* cone = b.As<Cone>()) return CutCone(plane, *cone);
  return CutTorus(plane, *b.As<Torus>());
}

}  // namespace

std::optional<SurfaceIntersection> IntersectInClosedForm(const Surface& a, const Surface& b) {
  if (!a.IsAnalytic() || !b.IsAnalytic()) return std::nullopt;
  if (b.Kind() < a.Kind()) return IntersectInClosedForm(b, a);
  if (AreCoincident(a, b)) return SurfaceIntersection{.coincident = true};

  const Vec3 &first = FrameOf(a)->axis, &second = FrameOf(b)->axis;
  const bool parallel = AreParallel(first, second, kAligned);
  if (b.As<Plane>()) {
    return parallel ? SurfaceIntersection{} : IntersectAlong(a, b, Unit(Cross(first, second)));
  }
  if (const std::optional<Frame> axis = CommonAxis(a, b)) return IntersectAbout(a, b, *axis);
  if (a.As<Plane>()) return IntersectWithPlane(a, b);
  if (b.As<Cylinder>() && parallel) return IntersectAlong(a, b, second);
  if (b.Kind() <= SurfaceKind::kCone) return IntersectQuadrics(a, b);
  return std::nullopt;
}

}  // namespace corvane
