/*
 * Makes new shapes out of given ones: surfaces swept, spun or piped from a curve, the curve of a
 * spine's feet on a surface, curves of constant parameter, and the planes and polylines of arcs.
 * Sweep, Spin, Pipe and Contact first look for an elementary shape, and otherwise wrap their input
 * in a general one that keeps the curve it came from. A closed form for a contact is guessed from
 * a few feet and accepted only after it matches the real feet at sampled parameters. An empty
 * result means that the input is degenerate or has no such curve or surface here. No state is kept
 * between calls.
 */
#include "corvane/geom/construct.h"

#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

namespace corvane {
namespace {

// ---- Spinning ----

// The simplest surface through a line that lies in a plane with the axis. `frame` has its reference
// direction towards the line.
std::optional<Surface> SpinLine(Frame frame, const Vec3& point, const Vec3& direction) {
  // In the frame's own coordinates x is the distance from the axis and z the height along it. The
  // origin then slides to the height of the point, so that at.x is the radius right at the origin.
  const Vec3 at = frame.ToLocal(point), along = frame.DirectionToLocal(direction);
  frame.origin += at.z * frame.axis;
  // A part across the plane of axis and point means that the line is skew to the axis; it spins
  // into neither plane, cylinder nor cone.
  if (std::abs(along.y) > kAngularTolerance) return std::nullopt;
  if (std::abs(along.z) <= kAngularTolerance) return Plane{frame};
  if (std::abs(along.x) <= kAngularTolerance) return Cylinder{frame, at.x};
  // The cone's radius has to grow along its axis. For along = (-0.6, 0, 0.8) the line nears the
  // axis as it climbs, so the axis is turned round, and the half angle is atan2(0.6, 0.8), about
  // 36.9 degrees.
  if (along.x * along.z < 0) frame.axis = -frame.axis;
  return Cone{frame, at.x, std::atan2(std::abs(along.x), std::abs(along.z))};
}

// The circle must lie in a plane that holds the axis, which is so when its own axis is parallel to
// the frame's Y. With its centre on the axis it spins into a sphere, otherwise into a torus whose
// major radius is the centre's distance along the reference direction.
std::optional<Surface> SpinCircle(Frame frame, const Circle& circle) {
  if (!AreParallel(circle.frame.axis, frame.Y())) return std::nullopt;
  const Vec3 centre = frame.ToLocal(circle.frame.origin);
  frame.origin += centre.z * frame.axis;
  if (std::abs(centre.x) <= kLinearTolerance) return Sphere{frame, circle.radius};
  return Torus{frame, centre.x, circle.radius};
}

// ---- Contact ----

// The circle that `point` describes about the axis of `spine`.
std::optional<Curve> CircleAbout(const Frame& spine, const Vec3& point) {
  // The centre is the point's foot on the axis. A point on the axis itself describes no circle,
  // and the reference direction towards the point puts parameter 0 exactly there.
  const Vec3 centre = spine.origin + Dot(point - spine.origin, spine.axis) * spine.axis;
  const double radius = Distance(point, centre);
  if (radius <= kLinearTolerance) return std::nullopt;
  return Circle{Frame::About(centre, spine.axis, point - centre), radius};
}

// Whether `candidate` has the spine's feet at the spine's own parameters.
bool FollowsFeet(const Curve& candidate, const Curve& spine, const Surface& surface) {
  // A line's own range is its huge unbounded reach, so the samples are taken within one unit of
  // its origin instead. Matching position alone is not enough: the candidate has to run at the
  // spine's pace too.
  const Interval range = spine.As<Line>() ? Interval{-1, 1} : spine.Range();
  return std::ranges::all_of(EvenSteps(range, 7), [&](double t) {
    return AreCoincident(candidate.Position(t), surface.Project(spine.Position(t)).position,
                         kLinearTolerance / 10);
  });
}

// The ellipse centre + cos t * x + sin t * y, for any two conjugate half diameters.
std::optional<Curve> ConicThrough(const Vec3& centre, const Vec3& x, const Vec3& y) {
  // Turns the two half diameters until they are perpendicular, with the longer one first. For x =
  // (1, 0) and y = (1, 1) the turn is atan2(2, -1) / 2, about 58.3 degrees, which gives half axes
  // of about 1.618 and 0.618.
  const double turn = std::atan2(2 * Dot(x, y), Dot(x, x) - Dot(y, y)) / 2;
  const Vec3 major = std::cos(turn) * x + std::sin(turn) * y;
  const Vec3 minor = std::cos(turn) * y - std::sin(turn) * x;
  // A conic flattened to a segment, or to a point, is no ellipse.
  if (Length(minor) <= kLinearTolerance) return std::nullopt;
  // With equal half axes the major direction is mere noise, so x is the reference, and parameter t
  // stays where the caller had it.
  if (Length(major) - Length(minor) <= kLinearTolerance / 10) {
    return Circle{Frame::About(centre, Cross(x, y), x), Length(x)};
  }
  // Parameter 0 moves to the end of the major axis, so a point that the caller had at t is now at
  // t - turn.
  return Ellipse{Frame::About(centre, Cross(x, y), major), Length(major), Length(minor)};
}

// The feet of a conic are a conic when they are an affine image of it.
std::optional<Curve> ConicContact(const Curve& spine, const Surface& surface) {
  // Needs a circle or an ellipse as the spine, since it reads feet at 0, a quarter turn and a half
  // turn.
  const auto foot = [&](double t) { return surface.Project(spine.Position(t)).position; };
  if (const auto* circle = spine.As<Circle>()) {
    // Where the surface is round about the circle's axis, the feet form a parallel circle. That is
    // tried first because it keeps the spine's parameters and needs a single foot to set up.
    const std::optional<Curve> parallel = CircleAbout(circle->frame, foot(0));
    if (parallel && FollowsFeet(*parallel, spine, surface)) return parallel;
  }
  // An affine map takes opposite points to opposite points, so the centre is midway between the
  // feet at 0 and at half a turn. If the map is not affine, this centre means nothing, and the
  // comparison below rejects it.
  const Vec3 centre = (foot(0) + foot(kPi)) / 2;
  const Vec3 x = foot(0) - centre, y = foot(kHalfPi) - centre;
  const bool affine = std::ranges::all_of(EvenSteps(spine.Range(), 7), [&](double t) {
    return AreCoincident(centre + std::cos(t) * x + std::sin(t) * y, foot(t),
                         kLinearTolerance / 10);
  });
  return affine ? ConicThrough(centre, x, y) : std::nullopt;
}

std::optional<Curve> LineContact(const Curve& spine, const Surface& surface) {
  const Line& line = *spine.As<Line>();
  // Shifts the spine to the foot of its origin. This holds where the line runs parallel to the
  // surface; on a plane that the line climbs away from, the feet advance more slowly than the line
  // and the check fails.
  const Curve candidate = Line{surface.Project(line.origin).position, line.direction};
  if (FollowsFeet(candidate, spine, surface)) return candidate;
  // Beyond the apex of a cone the feet leave the ruling, so look from a point well along it.
  if (const auto* cone = surface.As<Cone>()) {
    // Which way along the line the cone opens, as +1 or -1.
    const double up = SignOf(Dot(line.direction, cone->frame.axis) > 0);
    const double start = up * (Distance(line.origin, cone->Apex()) + 1);
    // The direction has unit length, so parameters are distances. With the apex 4 from the origin
    // and up = 1, start is 5 and `from` lies at 6, so the check covers 5 to 7, all farther out
    // than the apex.
    const Vec3 from = spine.Position(start + up);
    // This ruling has its origin at the foot of `from`, so it is compared with a spine that starts
    // at `from` as well; its parameters are not those of the original spine.
    const Curve ruling = Line{surface.Project(from).position, line.direction};
    if (FollowsFeet(ruling, Line{from, line.direction}, surface)) return ruling;
  }
  return std::nullopt;
}

// ---- Iso-curves ----

std::optional<Curve> Meridian(const Surface& surface, const Frame& frame, double u) {
  // The curve at a fixed angle u on a round surface: a circle in the plane of `out` and the axis
  // for a sphere or a torus, a straight ruling for the others.
  const Vec3 out = frame.Radial(u);
  const auto circle = [&](double offset, double radius) {
    return Circle{{frame.origin + offset * out, Cross(out, frame.axis), out}, radius};
  };
  if (const auto* sphere = surface.As<Sphere>()) return circle(0, sphere->radius);
  if (const auto* torus = surface.As<Torus>())
    return circle(torus->majorRadius, torus->minorRadius);
  // Dividing dv by its length makes the ruling's parameter a distance, measured from where v is 0.
  const SurfacePoint point = surface.Evaluate({u, 0});
  return Line{point.position, Unit(point.dv)};
}

// ---- Polylines ----

bool IsWithinLimits(const Curve& curve, const Interval& piece, const ChordLimits& limits) {
  // The gap is measured at the middle parameter alone, as the distance of that point from the
  // chord's line.
  const Vec3 start = curve.Position(piece.low), chord = curve.Position(piece.high) - start;
  const Vec3 middle = curve.Position(piece.Middle()) - start;
  const auto within = [](double value, double limit) {
    // A limit of zero or less is no limit. The small slack keeps a piece that meets its limit
    // exactly from being halved for a rounding error.
    return limit <= 0 || value <= limit * (1 + 1e-9);
  };
  // The far tangent is taken from below, so that a corner at the end of the piece belongs to the
  // next piece and does not force halvings here.
  const double angle = std::max(Angle(chord, curve.Tangent(piece.low)),
                                Angle(chord, curve.Tangent(piece.high, Side::kBelow)));
  return within(Length(chord), limits.length) &&
         within(Length(Reject(middle, Unit(chord))), limits.gap) && within(angle, limits.angle);
}

// Appends the end of each accepted piece in rising order, never the start, so the caller must put
// the first parameter in beforehand. At depth 0 a piece is accepted whatever the limits say, which
// ends the recursion at a sharp bend.
void Subdivide(const Curve& curve, const Interval& piece, const ChordLimits& limits, int depth,
               std::vector<double>& parameters) {
  if (depth == 0 || IsWithinLimits(curve, piece, limits)) return parameters.push_back(piece.high);
  Subdivide(curve, {piece.low, piece.Middle()}, limits, depth - 1, parameters);
  Subdivide(curve, {piece.Middle(), piece.high}, limits, depth - 1, parameters);
}

// The longest parameter step that keeps to the limits on a line or a circle.
double EvenStep(const Curve& curve, const ChordLimits& limits) {
  const Circle* circle = curve.As<Circle>();
  const double length = limits.length > 0 ? limits.length : kInfinity;
  if (!circle) return length;
  // Even without limits a circle gets at least three steps to the turn. Length over radius bounds
  // the arc, and its chord is shorter still.
  double step = std::min(kTwoPi / 3, length / circle->radius);
  // The angle between a chord and the tangent at its end is half the angle that the chord spans.
  if (limits.angle > 0) step = std::min(step, 2 * limits.angle);
  // The gap under a chord is about radius * step^2 / 8. Radius 10 and gap 0.05 give a step of 0.2,
  // whose true gap is 0.04996.
  if (limits.gap > 0) step = std::min(step, std::sqrt(8 * limits.gap / circle->radius));
  return step;
}

}  // namespace

// Only the direction of the sweep counts, not its length. A line swept along itself covers no
// surface.
std::optional<OrientedSurface> Sweep(const Curve& profile, const Vec3& direction) {
  const Vec3 along = Unit(direction);
  if (const auto* line = profile.As<Line>()) {
    if (AreParallel(line->direction, along)) return std::nullopt;
    return OrientedSurface{
        Plane{Frame::About(line->origin, Cross(line->direction, along), line->direction)}};
  }
  if (const auto* circle = profile.As<Circle>(); circle && AreParallel(circle->frame.axis, along)) {
    const Frame frame = Frame::About(circle->frame.origin, along, circle->frame.reference);
    // The cylinder's axis follows the sweep even where the circle's axis opposes it. The flag
    // tells whether the circle turns so that its tangent crossed with the sweep points outwards.
    return OrientedSurface{Cylinder{frame, circle->radius}, Dot(circle->frame.axis, along) > 0};
  }
  return OrientedSurface{SweptSurface{profile, along}};
}

std::optional<OrientedSurface> Spin(const Arc& profile, const Line& axis) {
  // A profile that crosses the axis at its exact middle would have no arm there, so the sample is
  // taken a little off it.
  const double middle = profile.range.At(0.43);
  const Vec3 point = profile.curve.Position(middle), tangent = profile.curve.Tangent(middle);
  const Vec3 arm = Reject(point - axis.origin, axis.direction);
  // The inner product is the direction in which the spin carries the point. Where the profile runs
  // in that same direction, as a circle about the axis does, it sweeps no surface and the normal
  // vanishes.
  const Vec3 normal = Cross(tangent, Cross(axis.direction, Unit(arm)));
  if (Length(arm) <= kLinearTolerance || Length(normal) <= kAngularTolerance) return std::nullopt;

  const Frame frame = Frame::About(axis.origin, axis.direction, arm);
  std::optional<Surface> simple;
  if (profile.curve.As<Line>()) simple = SpinLine(frame, point, tangent);
  if (const auto* circle = profile.curve.As<Circle>()) simple = SpinCircle(frame, *circle);
  if (!simple) return OrientedSurface{SpunSurface{profile.curve, axis}};
  // The elementary surface has its own idea of a normal, so it is compared at the sampled point
  // with the one that profile and spin give.
  return OrientedSurface{*simple, Dot(simple->Project(point).normal, normal) > 0};
}

Surface Pipe(const Curve& spine, double radius) {
  if (const auto* line = spine.As<Line>()) {
    return Cylinder{Frame::About(line->origin, line->direction), radius};
  }
  if (const auto* circle = spine.As<Circle>()) return Torus{circle->frame, circle->radius, radius};
  return PipeSurface{spine, radius};
}

Curve Contact(const Curve& spine, const Surface& surface) {
  std::optional<Curve> exact;
  if (spine.IsAnalytic()) {
    exact = spine.As<Line>() ? LineContact(spine, surface) : ConicContact(spine, surface);
  }
  // The general contact curve finds its points by projecting the spine anew at each parameter.
  return exact ? *exact : ContactCurve{spine, surface};
}

// With `fixed` 0 the first parameter is held at `value`, otherwise the second. Where the curve
// would shrink to a point, as at a pole, the result is empty.
std::optional<Curve> IsoCurve(const Surface& surface, int fixed, double value) {
  using Result = std::optional<Curve>;
  return std::visit(
      Match{[&](const Plane& plane) -> Result {
              const Vec3 x = plane.frame.reference, y = plane.frame.Y();
              return Line{plane.frame.origin + value * (fixed == 0 ? x : y), fixed == 0 ? y : x};
            },
            [&](const BSurface& spline) -> Result {
              const BCurve curve = IsoSpline(spline, fixed, value);
              const auto atStart = [&](const Vec3& p) { return AreCoincident(p, curve.points[0]); };
              // At a pole the control points of the iso-spline all coincide, and such a spline has
              // no direction.
              return std::ranges::all_of(curve.points, atStart) ? Result() : curve;
            },
            [&](const SweptSurface& swept) -> Result {
              if (fixed == 0) return Line{swept.profile.Position(value), swept.direction};
              return swept.profile.Transformed(Transform::Translation(value * swept.direction));
            },
            [&](const SpunSurface& spun) -> Result {
              // On a spun surface the first parameter runs along the profile and the second is the
              // angle, the other way round from the elementary round surfaces below.
              const auto& [origin, axis] = spun.axis;
              if (fixed == 0) return CircleAbout({origin, axis}, spun.profile.Position(value));
              return spun.profile.Transformed(Transform::Rotation(origin, axis, value));
            },
            [&](const OffsetSurface&) -> Result { return std::nullopt; },
            [&](const PipeSurface& pipe) -> Result {
              return fixed == 0 ? Result() : Circle{SectionOf(pipe, value), pipe.radius};
            },
            [&](const auto& round) -> Result {
              return fixed == 0 ? Meridian(surface, round.frame, value)
                                : CircleAbout(round.frame, surface.Position({0, value}));
            }},
      surface.Shape());
}

Interval RangeBetween(const Curve& curve, const Vec3& from, const Vec3& to, double tolerance) {
  return RangeBetween(curve, from, to, tolerance,
                      [&](const Vec3& point) { return curve.Project(point); });
}

Interval RangeBetween(const Curve& curve, const Vec3& from, const Vec3& to, double tolerance,
                      const std::function<CurveFoot(const Vec3&)>& footOf) {
  const double period = curve.Period();
  Interval between{footOf(from).parameter, 0};
  const bool closed = AreCoincident(from, to, tolerance);
  // Coincident ends on a periodic curve mean the whole turn, not an empty stretch.
  if (period > 0 && closed) return {between.low, between.low + period};
  between.high = footOf(to).parameter;
  // With a period of 2 pi, feet at 5 and 1 give the stretch from 5 to about 7.28, across the seam.
  if (period > 0) return {between.low, WrapFrom(between.high, between.low, period)};

  // On a curve that closes without being periodic, the seam is both the first place and the last.
  if (const Arc whole = Arc::Whole(curve); IsClosed(whole, tolerance)) {
    if (AreCoincident(from, whole.At(0), tolerance)) between.low = whole.range.low;
    if (AreCoincident(to, whole.At(0), tolerance)) between.high = whole.range.high;
  }
  return between;
}

std::optional<Plane> PlaneOf(const Arc& arc, double tolerance) {
  // A conic's own frame already gives its plane, whatever part of it the arc covers.
  if (const std::optional<Conic> conic = ConicOf(arc.curve)) return Plane{conic->frame};
  std::vector<Vec3> arms;
  const Vec3 origin = arc.At(0);
  for (double t : arc.curve.Spans(arc.range)) arms.push_back(arc.curve.Position(t) - origin);
  // An arc whose spans are just its two ends would otherwise show nothing but its chord.
  arms.push_back(arc.At(0.5) - origin);
  const Vec3 longest = Unit(std::ranges::max(arms, {}, SquaredLength));
  // With the samples all at the start there is no longest arm, and the tangent has to give the
  // direction.
  const Vec3 along = longest == Vec3{} ? arc.curve.Tangent(arc.range.low) : longest;
  // As `along` has unit length, each product is as long as the sample's distance from the line
  // through the start, which is why it can be compared with the tolerance below. A straight arc
  // takes any plane through it.
  for (Vec3& arm : arms) arm = Cross(along, arm);
  const Vec3 normal = std::ranges::max(arms, {}, SquaredLength);
  const Plane plane{
      Frame::About(origin, Length(normal) > tolerance ? normal : Perpendicular(along), along)};
  // The plane was fitted to samples, so the whole arc is tested against it before it is returned.
  return LiesOn(arc.curve, arc.range, plane, tolerance) ? std::optional(plane) : std::nullopt;
}

std::vector<double> Polyline(const Arc& arc, const ChordLimits& limits) {
  constexpr double kMaxSteps = 1 << 20;
  constexpr int kMaxHalvings = 12;
  if (arc.curve.As<Line>() || arc.curve.As<Circle>()) {
    // The small deduction keeps a quotient that rounding lifted just above a whole number from
    // costing one more step.
    const double steps = std::ceil(arc.range.Length() / EvenStep(arc.curve, limits) - 1e-9);
    // Clamped before the cast, since a huge count would not fit an int. A line without a length
    // limit has an infinite step, and its count of 0 becomes 1.
    return EvenSteps(arc.range, static_cast<int>(std::clamp(steps, 1.0, kMaxSteps)));
  }
  // Span ends always stay in the polyline, and each span is halved at most 12 times in a row, into
  // 4096 pieces at most.
  const std::vector<double> spans = arc.curve.Spans(arc.range);
  std::vector<double> parameters{spans[0]};
  for (size_t i = 1; i < spans.size(); ++i) {
    Subdivide(arc.curve, {spans[i - 1], spans[i]}, limits, kMaxHalvings, parameters);
  }
  return parameters;
}

}  // namespace corvane
