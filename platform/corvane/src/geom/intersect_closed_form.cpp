// The intersections of analytic surfaces that are lines, circles and ellipses.
//
// Surfaces about one axis meet where their meridians do, and surfaces along one direction where
// their cross-sections do: both come down to lines and circles in a plane. The other cases are
// oblique plane sections, to which quadrics round a common sphere also reduce. A section that
// reaches past the model space is given as the stretches of it that lie there.

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"

namespace corvane {
namespace {

using Result = std::optional<SurfaceIntersection>;

// A little wider than the angular tolerance: directions that were rounded in a file still count.
constexpr double kAligned = 1e-10;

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

// The points centre + cos t * along + sin t * across, of a circle or an ellipse.
struct ConicPath {
  Vec3 centre;
  Vec3 along;
  Vec3 across;

  Vec3 At(double t) const { return centre + std::cos(t) * along + std::sin(t) * across; }
  // The corner of the rational quadratic span from `from` to `to`, where the tangents at its ends
  // meet, and its middle weight.
  std::pair<Vec3, double> Corner(double from, double to) const {
    const double middle = (from + to) / 2, weight = std::cos((to - from) / 2);
    return {centre + (std::cos(middle) * along + std::sin(middle) * across) / weight, weight};
  }
};

// The stretches of a section stop this far inside the border of the model space, so that their
// rounded points still lie in it.
constexpr double kInsideBorder = 1e-5;
// Cuts of the path closer together than this are one.
constexpr double kSameCut = 1e-12;

// The angles, in [0, 2 pi), at which a coordinate of the path turns back or crosses a side of the
// cube of half side `reach`.
std::vector<double> Cuts(const ConicPath& path, double reach) {
  std::vector<double> cuts;
  for (int k = 0; k < 3; ++k) {
    // The coordinate is centre + size cos(t - phase).
    const double size = std::hypot(path.along[k], path.across[k]);
    if (size == 0) continue;
    const double phase = std::atan2(path.across[k], path.along[k]);
    cuts.insert(cuts.end(), {phase, phase + kPi});
    for (double side : {-reach, reach}) {
      const double cosine = (side - path.centre[k]) / size;
      if (std::abs(cosine) >= 1) continue;
      const double turn = std::acos(cosine);
      cuts.insert(cuts.end(), {phase - turn, phase + turn});
    }
  }
  for (double& cut : cuts) cut = WrapFrom(cut, 0, kTwoPi);
  std::ranges::sort(cuts);
  const auto [first, last] =
      std::ranges::unique(cuts, [](double a, double b) { return b - a <= kSameCut; });
  cuts.erase(first, last);
  if (cuts.size() > 1 && cuts.back() - cuts.front() >= kTwoPi - kSameCut) cuts.pop_back();
  return cuts;
}

// The stretch of the path through `joints`, as a rational quadratic spline of a span between each
// two. Each span runs one way in every coordinate, so that its corner lies in the box of its ends.
BCurve SplineThrough(const ConicPath& path, std::span<const double> joints, bool closed) {
  BCurve spline{.degree = 2, .points = {path.At(joints[0])}, .weights = {1}};
  spline.knots.assign(3, joints[0]);
  for (size_t i = 1; i < joints.size(); ++i) {
    const auto [corner, weight] = path.Corner(joints[i - 1], joints[i]);
    const bool last = i + 1 == joints.size();
    spline.points.insert(spline.points.end(),
                         {corner, last && closed ? spline.points[0] : path.At(joints[i])});
    spline.weights.insert(spline.weights.end(), {weight, 1});
    spline.knots.insert(spline.knots.end(), last ? 3 : 2, joints[i]);
  }
  spline.periodic = closed;
  return spline;
}

// What lies in the model space of a circle or an ellipse that reaches past it: each stretch
// exactly, as a rational spline. None where a stretch cannot be held there after all.
Result PiecesInModelSpace(const ConicPath& path) {
  const double reach = kModelSpaceReach - kInsideBorder;
  const std::vector<double> cuts = Cuts(path, reach);
  if (cuts.empty()) return std::nullopt;
  const size_t count = cuts.size();
  const auto endOf = [&](size_t i) { return i + 1 < count ? cuts[i + 1] : cuts[0] + kTwoPi; };
  std::vector<bool> inside(count);
  for (size_t i = 0; i < count; ++i) {
    const Vec3 middle = path.At((cuts[i] + endOf(i)) / 2);
    inside[i] =
        std::abs(middle.x) <= reach && std::abs(middle.y) <= reach && std::abs(middle.z) <= reach;
  }
  const bool whole = std::ranges::all_of(inside, std::identity());
  // Begin after a span outside, so that no stretch is cut in two.
  const size_t first = whole ? 0 : std::ranges::find(inside, false) - inside.begin() + 1;

  SurfaceIntersection result;
  std::vector<double> joints;
  bool held = true;
  const auto finish = [&](bool closed) {
    if (joints.size() > 1) {
      const BCurve spline = SplineThrough(path, joints, closed);
      held = held && LiesInModelSpace(Curve(spline));
      AddBranch(result, spline);
    }
    joints.clear();
  };
  for (size_t j = first; j < first + count; ++j) {
    const size_t i = j % count;
    if (!inside[i]) {
      finish(false);
      continue;
    }
    const double from = cuts[i] + static_cast<double>(j / count) * kTwoPi;
    const double length = endOf(i) - cuts[i];
    // No span may turn by more than a quarter, so that its corner stays near it.
    const int spans = static_cast<int>(std::ceil(length / kHalfPi));
    if (joints.empty()) joints.push_back(from);
    for (int k = 1; k <= spans; ++k) joints.push_back(from + length * k / spans);
  }
  finish(whole);
  return held ? std::optional(result) : std::nullopt;
}

// A longer ellipse cannot be placed to the linear tolerance.
constexpr double kLongestEllipse = 1e6;

Result OneEllipse(const Vec3& centre, const Vec3& normal, const Vec3& towards, double major,
                  double minor) {
  if (major > kLongestEllipse) return std::nullopt;
  const Frame frame = Frame::About(centre, normal, towards);
  const bool round = major - minor <= kLinearTolerance / 10;
  const Curve conic = round ? Curve(Circle{frame, minor}) : Curve(Ellipse{frame, major, minor});
  // Where a plane all but holds a cylinder's axis, or lies all but along a ruling of a cone, the
  // section reaches far past the model space, where no body may hold it.
  if (!LiesInModelSpace(conic)) {
    return PiecesInModelSpace(
        {frame.origin, (round ? minor : major) * frame.reference, minor * frame.Y()});
  }
  SurfaceIntersection result;
  AddBranch(result, conic);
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
                           const Arc& arc = branch.arc;
                           return b.Contains(arc.curve.Position(arc.range.Clamp(1)),
                                             100 * kLinearTolerance);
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
