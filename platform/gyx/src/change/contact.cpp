#include "change/contact.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gyx {
namespace {

// The feet of a spine on one surface, projected in turn on others. Each level costs a projection
// wherever the curve is evaluated, and the follower adds one at each of its steps, so they are
// bounded; past the bound the change fails rather than slow every later one.
constexpr int kMostFeetOfFeet = 8;

// Spines of tubes that continue each other may part by so much where they run together: a section
// centred midway between them then lies within the tolerance of both tubes. A spine that is marched
// along the surfaces that the blend rolls on is itself found only to within the tolerance.
constexpr double kSpinesApart = 2 * kLinearTolerance;

constexpr int kMostSpineSteps = 30;
constexpr double kSpineSettled = 1e-4 * kLinearTolerance;

// Where `curved` comes nearest to `other`, from t, moving no more than `reach` along it. Spines
// that cross at a small angle meet where their distance has a simple root; each step is that of the
// offset across `other`, which changes along `curved` by as much of its tangent as lies square to
// `other`. Spines that run together give no such step, and are left where they are.
double NearestApproach(const Curve& curved, const Curve& other, double t, double reach) {
  const Vec3 from = curved.Position(t);
  const double start = t;
  for (int round = 0; round < kMostSpineSteps; ++round) {
    const CurvePoint here = curved.Evaluate(t);
    const CurveFoot foot = other.Project(here.position);
    const Vec3 direction = other.Tangent(foot.parameter);
    const Vec3 across = here.first - Dot(here.first, direction) * direction;
    if (Length(across) <= kSmoothAngle * Length(here.first)) break;
    const double step = -Dot(here.position - foot.position, across) / SquaredLength(across);
    t += step;
    if (curved.Period() == 0) t = curved.Range().Clamp(t);
    if (std::abs(step) * Length(here.first) < kSpineSettled) break;
  }
  return Distance(curved.Position(t), from) <= reach ? t : start;
}

// Where `curved` and `other` run together, sought from t within `reach` of it. Their distance has
// a double root there, so the root that is looked for is that of the difference of their tangents.
// Spines read from files may only all but run together, crossing at a small angle: the tangents
// then never agree, and the search ends where they come nearest to it. If the spines are still
// apart there, as straight ones are wherever the search starts but where they cross, what is taken
// is where they come nearest to each other.
std::optional<double> WhereSpinesMeet(const Curve& curved, const Curve& other, double t,
                                      double reach) {
  for (int round = 0; round < kMostSpineSteps; ++round) {
    const CurvePoint here = curved.Evaluate(t);
    const CurvePoint there = other.Evaluate(other.Project(here.position).parameter);
    const Vec3 tangent = Unit(here.first), bend = here.Curvature() - there.Curvature();
    const Vec3 apart = tangent - std::copysign(1.0, Dot(tangent, there.first)) * Unit(there.first);
    if (Length(apart) <= kAngularTolerance / 100 || SquaredLength(bend) == 0) break;
    const double step = -Dot(apart, bend) / SquaredLength(bend);
    t += step / Length(here.first);
    if (curved.Period() == 0) t = curved.Range().Clamp(t);
    if (std::abs(step) < kSpineSettled) break;
  }
  if (other.Project(curved.Position(t)).distance > kSpinesApart)
    t = NearestApproach(curved, other, t, reach);
  const CurveFoot foot = other.Project(curved.Position(t));
  return foot.distance <= kSpinesApart ? std::optional(t) : std::nullopt;
}

// Whether the point lies on the tube, on the circle along which a ball whose centre is on the spine
// near `near` touches it, square to the spine there. Where the spine bends more tightly than the
// tube's radius, a point of that circle on the inside of the bend lies nearer to other stretches of
// the spine than to its own centre, so the centre is sought where the point lies square to the
// spine, from `near`, and not as the nearest point of the whole spine.
bool IsOnTube(const Tube& tube, const Vec3& point, double near) {
  constexpr int kMostSteps = 8;
  double t = near;
  for (int step = 0; step < kMostSteps; ++step) {
    const CurvePoint at = tube.spine.Evaluate(t);
    const Vec3 off = point - at.position;
    const double square = Dot(off, at.first);
    const double rate = Dot(off, at.second) - SquaredLength(at.first);
    if (rate == 0) break;
    const double next = t - square / rate;
    if (tube.spine.Period() == 0 && !tube.spine.Range().Contains(next)) break;
    if (std::abs(next - t) * Length(at.first) < kLinearTolerance / 100) {
      t = next;
      break;
    }
    t = next;
  }
  return std::abs(Distance(point, tube.spine.Position(t)) - tube.radius) <= kLinearTolerance;
}

// The section of two tubes about the point where their spines meet, midway between them. Where the
// spines run on from each other, it is square to both. Spines read from files may instead cross at
// a small angle α: the section is then square to neither, and is taken only if it lies within the
// tolerance of both, about r α² / 8 off each for a radius r. For tubes of a part's size a few
// thousandths of a radian are still a touch, across which their surfaces could not be intersected.
std::optional<Curve> SectionWhereSpinesMeet(const Tube& a, const Tube& b, double t,
                                            const Vec3& point) {
  constexpr int kSamples = 8;
  const Vec3 onA = a.spine.Position(t);
  const CurveFoot foot = b.spine.Project(onA);
  const Vec3 along = a.spine.Tangent(t), alongB = b.spine.Tangent(foot.parameter);
  const Vec3 centre = Lerp(onA, foot.position, 0.5);
  if (AreParallel(along, alongB, kSmoothAngle))
    return Circle{Frame::About(centre, along, point - centre), a.radius};
  const Vec3 axis = along + std::copysign(1.0, Dot(along, alongB)) * alongB;
  const Circle section{Frame::About(centre, axis, point - centre), a.radius};
  for (int k = 0; k < kSamples; ++k) {
    const Vec3 rim = centre + a.radius * section.frame.Radial(kTwoPi * k / kSamples);
    if (!IsOnTube(a, rim, t) || !IsOnTube(b, rim, foot.parameter)) return std::nullopt;
  }
  return section;
}

// The circle in which one tube continues another.
std::optional<Curve> CommonSection(Tube a, Tube b, const Vec3& point) {
  if (std::abs(a.radius - b.radius) > kLinearTolerance) return std::nullopt;
  if (!a.spine || (b.spine && a.spine.As<Line>())) std::swap(a, b);
  if (!a.spine) return std::nullopt;

  const auto distance = [&](double t) { return Distance(a.spine.Position(t), point); };
  if (!b.spine) {
    const CurveFoot foot = a.spine.Project(b.centre);
    if (foot.distance > kLinearTolerance) return std::nullopt;
    const Vec3 centre = a.spine.Position(foot.parameter);
    return Circle{Frame::About(centre, a.spine.Tangent(foot.parameter), point - centre), a.radius};
  }
  std::optional<double> best;
  std::optional<Curve> section;
  const double start = a.spine.Project(point).parameter;
  for (double turn : {0.0, 0.25, 0.5, 0.75}) {
    const auto t = WhereSpinesMeet(a.spine, b.spine, start + turn * a.spine.Period(), a.radius);
    if (t && (!best || distance(*t) < distance(*best))) {
      if (std::optional<Curve> found = SectionWhereSpinesMeet(a, b, *t, point)) {
        best = t;
        section = std::move(found);
      }
    }
    if (a.spine.Period() == 0) break;
  }
  return section;
}

std::optional<Curve> RollingContact(const std::optional<Tube>& tube, const Surface& other,
                                    const Vec3& point) {
  if (!tube || !tube->spine) return std::nullopt;
  const Curve& spine = tube->spine;
  const double near = spine.Project(point).parameter;
  // The ball must reach the foot itself. Past the edge of a bounded surface the foot stops on the
  // edge, and its height along the normal there says nothing of how far the ball is: beside a
  // surface that only continues the tube, it is the radius whatever the gap.
  for (double fraction : kSampleFractions) {
    const double t = spine.As<Line>() ? near + fraction * tube->radius : spine.Range().At(fraction);
    const Vec3 centre = spine.Position(t);
    const SurfaceFoot foot = other.Project(centre);
    for (double reach : {std::abs(foot.distance), Distance(centre, foot.position)}) {
      if (std::abs(reach - tube->radius) > kLinearTolerance) return std::nullopt;
    }
  }
  return Contact(spine, other);
}

// Where a curve is sampled. Lines and the feet of lines have no range of their own.
double SampleParameter(const Curve& curve, double fraction) {
  const Curve* spine = &curve;
  while (const auto* contact = spine->As<ContactCurve>()) spine = &contact->spine;
  return spine->As<Line>() ? fraction : curve.Range().At(fraction);
}

bool IsOn(const Curve& curve, const Surface& surface) {
  return std::ranges::all_of(kSampleFractions, [&](double fraction) {
    return surface.Contains(curve.Position(SampleParameter(curve, fraction)));
  });
}

// Where two cones of one half angle stand on parallel axes, as the chamfers along a wall's rounds
// that run into each other do, their crossing has no closed form; where they touch, it is a ruling
// of each, in the plane of the two axes: on the sides that face each other, or, where one cone
// stands inside the other, on the sides that face the same way.
std::optional<Curve> TouchingRuling(const Surface& a, const Surface& b, const Vec3& point) {
  const Cone* p = a.As<Cone>();
  const Cone* q = b.As<Cone>();
  if (!p || !q || !AreParallel(p->frame.axis, q->frame.axis, kSmoothAngle)) return std::nullopt;
  const Vec3 across = Reject(q->frame.origin - p->frame.origin, p->frame.axis);
  if (Length(across) <= kLinearTolerance) return std::nullopt;
  const auto ruling = [](const Cone& cone, const Vec3& side) {
    return Line{cone.frame.origin + cone.radius * side,
                Unit(cone.frame.axis + std::tan(cone.halfAngle) * side)};
  };
  const Vec3 towardQ = Unit(across);
  // Facing each other, p inside q, q inside p.
  for (const auto& [sideOfP, sideOfQ] :
       {std::pair{towardQ, -towardQ}, {-towardQ, -towardQ}, {towardQ, towardQ}}) {
    const Line onP = ruling(*p, sideOfP);
    const Line onQ = ruling(*q, sideOfQ);
    if (!AreParallel(onP.direction, onQ.direction, kSmoothAngle)) continue;
    const Vec3 near = onP.origin + Dot(point - onP.origin, onP.direction) * onP.direction;
    if (Length(Reject(near - onQ.origin, onQ.direction)) <= kLinearTolerance) {
      return Line{near, onP.direction};
    }
  }
  return std::nullopt;
}

// Surfaces that come within the tolerance of touching count as touching, and the closed form puts
// the line along which they do on one of them, off the other by up to the tolerance. Where a third
// face cuts them, their vertex is held also on that face's edges with each, which lie on them: with
// such a line off one of those edges by as much as the gap, no point may lie within the tolerance
// of them all. A line more than half the tolerance off the other surface goes midway, within half
// the gap of each. Such a line keeps its gap all along, as between surfaces whose axes or normals
// are parallel, so it moves whole.
Curve Midway(const Curve& touch, const Surface& a, const Surface& b) {
  const Line* line = touch.As<Line>();
  if (!line) return touch;
  const Vec3 onA = a.Project(line->origin).position, onB = b.Project(line->origin).position;
  if (Distance(onA, onB) <= kLinearTolerance / 2) return touch;
  return Line{Lerp(onA, onB, 0.5), line->direction};
}

}  // namespace

bool IsRuledAlong(const Surface& surface, const Vec3& way) {
  if (const Plane* plane = surface.As<Plane>()) {
    return std::abs(Dot(plane->frame.axis, way)) <= kSmoothAngle;
  }
  if (const Cylinder* cylinder = surface.As<Cylinder>()) {
    return std::abs(std::abs(Dot(cylinder->frame.axis, way)) - 1) <= kSmoothAngle;
  }
  return false;
}

std::optional<Tube> TubeOf(const Surface& surface) {
  if (const auto* cylinder = surface.As<Cylinder>()) {
    return Tube{Line{cylinder->frame.origin, cylinder->frame.axis}, {}, cylinder->radius};
  }
  if (const auto* torus = surface.As<Torus>()) {
    return Tube{Circle{torus->frame, std::abs(torus->majorRadius)}, {}, torus->minorRadius};
  }
  if (const auto* sphere = surface.As<Sphere>())
    return Tube{{}, sphere->frame.origin, sphere->radius};
  if (const auto* pipe = surface.As<PipeSurface>()) return Tube{pipe->spine, {}, pipe->radius};
  return std::nullopt;
}

Curve SectionAt(const Tube& tube, double t, const Vec3& towards) {
  const Vec3 centre = tube.spine.Position(t);
  return Circle{Frame::About(centre, tube.spine.Tangent(t), towards - centre), tube.radius};
}

const IntersectionBranch* NearestBranch(const SurfaceIntersection& meeting, const Vec3& point) {
  if (meeting.branches.empty()) return nullptr;
  return &*std::ranges::min_element(meeting.branches, {}, [&](const IntersectionBranch& branch) {
    return branch.arc.Project(point).distance;
  });
}

double TouchingAngle(double room, double length) {
  constexpr double kTouchingAngle = 1e-3;
  if (length <= 0) return kTouchingAngle;
  return std::clamp(room / length, kTouchingAngle, kAlmostSmoothAngle);
}

std::optional<Curve> TouchCurve(const Surface& a, const Surface& b, const Vec3& point) {
  if (std::optional<SurfaceIntersection> meeting = IntersectInClosedForm(a, b)) {
    std::erase_if(meeting->branches, [](const IntersectionBranch& one) { return !one.tangent; });
    const IntersectionBranch* branch = NearestBranch(*meeting, point);
    return branch ? std::optional(Midway(branch->arc.curve, a, b)) : std::nullopt;
  }
  if (std::optional<Curve> ruling = TouchingRuling(a, b, point)) return ruling;
  const std::optional<Tube> first = TubeOf(a), second = TubeOf(b);
  if (first && second) {
    if (auto section = CommonSection(*first, *second, point)) return section;
  }
  // Each may roll on the other. A bounded spine makes the better curve.
  if (first && first->spine.As<Line>() && second && !second->spine.As<Line>())
    return TouchCurve(b, a, point);
  if (auto contact = RollingContact(first, b, point)) return contact;
  return RollingContact(second, a, point);
}

Curve Projected(const Curve& curve, const Surface& surface) {
  if (IsOn(curve, surface)) return curve;
  const auto sharesFeet = [&](const Curve& feet) {
    return std::ranges::all_of(kSampleFractions, [&](double fraction) {
      const Vec3 foot = surface.Project(curve.Position(SampleParameter(curve, fraction))).position;
      return feet.Project(foot).distance <= kLinearTolerance;
    });
  };
  // Feet of feet would pile up with every edit, and cost a projection each, so the feet of the
  // nearest spine that gives the same ones are taken instead.
  int depth = 0;
  for (const Curve* from = &curve; const auto* contact = from->As<ContactCurve>();
       from = &contact->spine, ++depth) {
    const Curve direct = Contact(contact->spine, surface);
    if (sharesFeet(direct)) return direct;
  }
  Require(depth < kMostFeetOfFeet, GYX_ERROR_geometry_failed_c);
  return Contact(curve, surface);
}

std::optional<Surface> RuledAlongNormals(const Arc& arc, const Surface& surface, const Vec3& up) {
  const auto normalAt = [&](const Vec3& point) {
    const Vec3 normal = surface.Project(point).normal;
    return up == Vec3{} ? normal : Unit(Reject(normal, up));
  };
  const Vec3 middle = arc.At(0.5), normal = normalAt(middle);
  if (normal == Vec3{}) return std::nullopt;
  std::vector<Surface> candidates;
  if (const std::optional<Plane> plane = PlaneOf(arc)) candidates.push_back(*plane);
  if (const auto swept = Sweep(arc.curve, normal)) candidates.push_back(swept->surface);
  if (const auto* circle = arc.curve.As<Circle>()) {
    const Arc ruling{Line{middle, normal}, {-circle->radius / 2, circle->radius / 2}};
    if (const auto spun = Spin(ruling, {circle->frame.origin, circle->frame.axis})) {
      candidates.push_back(spun->surface);
    }
  }
  for (const Surface& candidate : candidates) {
    const bool holdsNormals = std::ranges::all_of(kSampleFractions, [&](double fraction) {
      const Vec3 point = arc.At(fraction);
      return ArePerpendicular(candidate.Project(point).normal, normalAt(point), kSmoothAngle);
    });
    if (holdsNormals) return candidate;
  }
  return std::nullopt;
}

std::optional<Curve> AtSameParameters(const Arc& arc, const Surface& from, const Surface& to) {
  if (from.Kind() != to.Kind()) return std::nullopt;
  const UV middle = from.Project(arc.At(0.5)).uv;
  for (int fixed : {0, 1}) {
    const std::optional<Curve> own = IsoCurve(from, fixed, middle[fixed]);
    const bool follows = own && std::ranges::all_of(kSampleFractions, [&](double fraction) {
                           return own->Project(arc.At(fraction)).distance <= kLinearTolerance;
                         });
    if (!follows) continue;
    // The ends of a spline stay its ends, whatever its new knots are.
    const Interval old = from.Range()[fixed];
    return IsoCurve(to, fixed,
                    from.IsAnalytic() || to.Range()[fixed] == old
                        ? middle[fixed]
                        : to.Range()[fixed].At((middle[fixed] - old.low) / old.Length()));
  }
  return std::nullopt;
}

}  // namespace gyx
