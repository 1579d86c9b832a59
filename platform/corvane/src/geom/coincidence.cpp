// Whether shapes are the same, or lie in each other. Analytic shapes are compared by their numbers,
// free-form ones by samples.

#include "corvane/geom/shapes.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"

namespace corvane {
namespace {

// Scales the angular tolerance along with the linear one: ten times kLinearTolerance allows ten
// times kAngularTolerance.
double AngularFor(double tolerance) { return tolerance * (kAngularTolerance / kLinearTolerance); }

bool IsOnAxis(const Vec3& point, const Frame& frame, double tolerance) {
  return Length(Reject(point - frame.origin, frame.axis)) <= tolerance;
}

bool AreCoaxial(const Frame& a, const Frame& b, double tolerance) {
  return AreParallel(a.axis, b.axis, AngularFor(tolerance)) && IsOnAxis(b.origin, a, tolerance);
}

// Of something round that reaches `radius` from its centre.
bool HaveSamePlace(const Frame& a, const Frame& b, double radius, double tolerance) {
  // A tilt moves the rim by about the angle times the radius, so small shapes may tilt further: a
  // tolerance of 0.001 at radius 0.5 allows 0.002.
  return AreCoincident(a.origin, b.origin, tolerance) &&
         AreParallel(a.axis, b.axis, std::max(AngularFor(tolerance), tolerance / radius));
}

bool AreSameConic(const Conic& a, const Conic& b, double tolerance) {
  // The sine of the angle between the reference directions, so half a turn counts as none. It is
  // weighted by how far the conic departs from a circle: a circle may be turned freely, while half
  // axes of 5 and 3 with a sine of 0.001 count as 0.002 off.
  const double turned = Length(Cross(a.frame.reference, b.frame.reference));
  return HaveSamePlace(a.frame, b.frame, a.along, tolerance) &&
         std::abs(a.along - b.along) <= tolerance && std::abs(a.across - b.across) <= tolerance &&
         turned * (a.along - a.across) <= tolerance;
}

// Both surfaces must be analytic and of the same kind, as AreCoincident makes sure, because the
// frames and the second shape are dereferenced unchecked.
bool AreSameAnalytic(const Surface& first, const Surface& second, double tolerance) {
  const auto equal = [&](double a, double b) { return std::abs(a - b) <= tolerance; };
  const Frame &p = *FrameOf(first), &q = *FrameOf(second);
  const double height = Dot(q.origin - p.origin, p.axis);
  return std::visit(
      Match{[&](const Plane&) {
              return AreParallel(p.axis, q.axis, AngularFor(tolerance)) && equal(height, 0);
            },
            [&](const Cylinder& a) {
              return AreCoaxial(p, q, tolerance) && equal(a.radius, second.As<Cylinder>()->radius);
            },
            [&](const Cone& a) {
              const Cone& b = *second.As<Cone>();
              // Compares the radii at the height of the second origin: a radius of 2 that widens
              // at 45 degrees is 5 at height 3. The cosine below turns this radial gap into the
              // distance between the slanted sides. The axes must also point the same way, since a
              // cone widens along its axis.
              const double gap = a.radius + height * std::tan(a.halfAngle) - b.radius;
              return AreCoaxial(p, q, tolerance) && Dot(p.axis, q.axis) > 0 &&
                     std::abs(a.halfAngle - b.halfAngle) <= AngularFor(tolerance) &&
                     equal(gap * std::cos(a.halfAngle), 0);
            },
            [&](const Sphere& a) {
              // The axes are left out, since a sphere looks the same however its frame is turned.
              return AreCoincident(p.origin, q.origin, tolerance) &&
                     equal(a.radius, second.As<Sphere>()->radius);
            },
            [&](const Torus& a) {
              const Torus& b = *second.As<Torus>();
              return HaveSamePlace(p, q, a.majorRadius + a.minorRadius, tolerance) &&
                     equal(a.majorRadius, b.majorRadius) && equal(a.minorRadius, b.minorRadius);
            },
            [](const auto&) { return false; }},
      first.Shape());
}

// The spans, with a point inside each.
std::vector<double> Witnesses(const std::vector<double>& spans) {
  constexpr int kLeastSteps = 4;
  // There must be at least two boundaries, or this divides by zero. A single span gets four steps;
  // two or more get two steps each, which puts one point in the middle of each span.
  const int steps = std::max(2, kLeastSteps / static_cast<int>(spans.size() - 1));
  std::vector<double> witnesses{spans.front()};
  for (size_t i = 1; i < spans.size(); ++i) {
    const std::vector<double> inner = EvenSteps({spans[i - 1], spans[i]}, steps);
    // The first step repeats the end of the previous span, which is already in the list.
    witnesses.insert(witnesses.end(), inner.begin() + 1, inner.end());
  }
  return witnesses;
}

// Only a free-form part is sampled, and an analytic one gives false. The callers ask both ways
// round and accept either answer, so a free-form piece of a longer curve counts as coincident with
// it.
bool LiesIn(const Curve& part, const Curve& whole, double tolerance) {
  return !part.IsAnalytic() &&
         std::ranges::all_of(Witnesses(part.Spans(part.Range())), [&](double t) {
           return whole.Project(part.Position(t)).distance <= tolerance;
         });
}

// The part of a surface that is sampled: straight directions only need to be long enough to show an
// error of angle.
UVBox SampledRange(const Surface& surface) {
  constexpr double kStraightReach = 10;
  UVBox range = surface.Range();
  for (int i : {0, 1}) {
    // Only an unbounded direction is cut short, and a nearer lower end is kept: one that starts at
    // -3 is sampled from -3 to 10.
    if (range[i].high == kUnboundedReach) {
      range[i] = {std::max(range[i].low, -kStraightReach), kStraightReach};
    }
  }
  return range;
}

bool LiesIn(const Surface& part, const Surface& whole, double tolerance) {
  if (part.IsAnalytic()) return false;
  const UVBox range = SampledRange(part);
  const std::vector<double> vs = Witnesses(part.Spans(1, range.v));
  for (double u : Witnesses(part.Spans(0, range.u))) {
    // Each row starts afresh, because its first point is a jump away from the end of the row
    // before.
    std::optional<UV> last;
    for (double v : vs) {
      const Vec3 point = part.Position({u, v});
      SurfaceFoot foot = last ? whole.ProjectFrom(point, *last) : whole.Project(point);
      // A projection that starts from the previous foot may settle on the wrong place, so a miss
      // counts only once a full projection confirms it.
      if (last && !AreCoincident(foot.position, point, tolerance)) foot = whole.Project(point);
      if (!AreCoincident(foot.position, point, tolerance)) return false;
      last = foot.uv;
    }
  }
  return true;
}

// Some place that is neither an end nor a likely pole.
constexpr double kOrdinaryFraction = 0.43;

// An intersection curve lies on both of its surfaces by construction, and a contact curve on the
// one it touches. The surface must compare equal; one that merely coincides is left to the
// sampling.
bool IsBuiltOn(const Curve& curve, const Surface& surface) {
  if (const auto* intersection = curve.As<IntersectionCurve>()) {
    return intersection->first == surface || intersection->second == surface;
  }
  const auto* contact = curve.As<ContactCurve>();
  return contact && contact->surface == surface;
}

// Whether one point of the circle speaks for all of it.
bool IsParallelOf(const Circle& circle, const Surface& surface) {
  const Frame* frame = FrameOf(surface);
  // Round a shared axis the distance to the surface is constant, but a centre that is off by some
  // amount lets it vary by up to as much. Hence the limit of a hundredth of the usual tolerance.
  // On a plane the centre does not matter.
  return frame && AreParallel(frame->axis, circle.frame.axis) &&
         (surface.As<Plane>() || IsOnAxis(circle.frame.origin, *frame, kLinearTolerance / 100));
}

}  // namespace

bool AreCoincident(const Curve& a, const Curve& b, double tolerance) {
  if (a == b) return true;
  if (!a.IsAnalytic() || !b.IsAnalytic()) return LiesIn(a, b, tolerance) || LiesIn(b, a, tolerance);
  const Line *first = a.As<Line>(), *second = b.As<Line>();
  if (first && second) {
    // Lines are compared as axes, so where each has its origin along the line makes no difference.
    return AreCoaxial({first->origin, first->direction}, {second->origin, second->direction},
                      tolerance);
  }
  return !first && !second && AreSameConic(*ConicOf(a), *ConicOf(b), tolerance);
}

bool AreCoincident(const Surface& a, const Surface& b, double tolerance) {
  if (a == b) return true;
  if (!a.IsAnalytic() || !b.IsAnalytic()) return LiesIn(a, b, tolerance) || LiesIn(b, a, tolerance);
  return a.Kind() == b.Kind() && AreSameAnalytic(a, b, tolerance);
}

// Meant for curves that coincide. A point of the longer curve may lie beyond the end of the
// shorter, where the tangents say nothing, so both are tried and the pair with the smaller
// distance decides. At equal distances the smaller dot product does.
bool HaveSameSense(const Curve& a, const Curve& b) {
  const auto compare = [](const Curve& from, const Curve& to) {
    const double t = from.As<Line>() ? 0 : from.Range().At(kOrdinaryFraction);
    const CurveFoot foot = to.Project(from.Position(t));
    return std::pair(foot.distance, Dot(from.Tangent(t), to.Tangent(foot.parameter)));
  };
  return std::min(compare(a, b), compare(b, a)).second > 0;
}

bool HaveSameSense(const Surface& a, const Surface& b) {
  if (a.IsAnalytic() && a.Kind() == b.Kind()) {
    // Among coincident surfaces of one analytic kind, only planes are taken to face opposite ways;
    // an opposed axis makes no difference to the others.
    return !a.As<Plane>() || Dot(FrameOf(a)->axis, FrameOf(b)->axis) > 0;
  }
  const auto compare = [](const Surface& from, const Surface& to) {
    const UVBox range = SampledRange(from);
    const UV uv{range.u.At(kOrdinaryFraction), range.v.At(kOrdinaryFraction)};
    const Vec3 point = from.Position(uv);
    const SurfaceFoot foot = to.Project(point);
    return std::pair(Distance(foot.position, point), Dot(from.Normal(uv), foot.normal));
  };
  return std::min(compare(a, b), compare(b, a)).second > 0;
}

std::vector<double> WitnessesOf(const Curve& curve, const Interval& range) {
  return Witnesses(curve.Spans(range));
}

bool LiesOn(const Curve& curve, const Interval& range, const Surface& surface, double tolerance) {
  if (const auto* plane = surface.As<Plane>(); plane && curve.IsAnalytic()) {
    // The extent covers the whole range of the curve, not just samples. With the plane at level 2
    // and a tolerance of 0.01, heights from 1.995 to 2.005 pass.
    const Interval heights = curve.Extent(range, plane->frame.axis);
    const double level = Dot(plane->frame.origin, plane->frame.axis);
    return heights.low >= level - tolerance && heights.high <= level + tolerance;
  }
  if (const auto* circle = curve.As<Circle>(); circle && IsParallelOf(*circle, surface)) {
    return surface.Contains(curve.Position(range.low), tolerance);
  }
  // The construction vouches for the curve only within its own range, so a stretch whose middle
  // falls outside is sampled instead. The period lets a closed curve be passed with its range
  // shifted by whole turns.
  if (IsBuiltOn(curve, surface) && curve.Range().Contains(range.Middle(), curve.Period())) {
    return true;
  }
  std::optional<UV> last;
  return std::ranges::all_of(WitnessesOf(curve, range), [&](double t) {
    const Vec3 point = curve.Position(t);
    SurfaceFoot foot = last ? surface.ProjectFrom(point, *last) : surface.Project(point);
    if (last && !AreCoincident(foot.position, point, tolerance)) foot = surface.Project(point);
    // The foot is kept for the next point, which works because all_of visits the witnesses in
    // order and stops at the first miss.
    last = foot.uv;
    return AreCoincident(foot.position, point, tolerance);
  });
}

}  // namespace corvane
