// Evaluation of curves, and the searches along one curve.

#include <algorithm>
#include <optional>

#include "corvane/geom/shapes.h"
#include "geom/curve_projector.h"
#include "geom/marching.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

namespace corvane {
namespace {

// Finite differences step this share of a curve's parameter scale.
constexpr double kDifferenceStep = 1e-4;

// A circle passes its radius twice. The second derivative is the radial part negated, because
// differentiating cosine and sine twice returns them with the sign changed.
CurvePoint EvaluateConic(const Frame& frame, double along, double across, double t) {
  const Vec3 x = along * frame.reference, y = across * frame.Y();
  const double cosine = std::cos(t), sine = std::sin(t);
  const Vec3 radial = cosine * x + sine * y;
  return {frame.origin + radial, cosine * y - sine * x, -radial};
}

// As the spine moves, its foot moves with it, faster or slower in each principal direction as the
// surface curves towards the spine or away.
CurvePoint EvaluateShape(const Curve& curve, double t, Side side, bool withSecond);

// Only the spine's first derivative is needed, which keeps the cost of the feet of feet linear in
// their depth.
CurvePoint EvaluateContact(const ContactCurve& contact, double t, Side side) {
  // A foot is the spine point moved back along the surface normal by the signed distance. Its
  // velocity is the spine's, split into the two principal directions and divided by the stretch in
  // each. The second derivative is not set here; EvaluateShape adds it where it is wanted.
  const CurvePoint centre = EvaluateShape(contact.spine, t, side, false);
  const SurfaceFoot foot = contact.surface.Project(centre.position);
  const PrincipalCurvatures shape = contact.surface.Curvatures(foot.uv);
  CurvePoint point{centre.position - foot.distance * foot.normal};
  for (int i : {0, 1}) {
    // For a ball of radius 2 with its normal outwards the curvature is -0.5, so a spine point 2
    // outside it has a stretch of 1 + 2 * 0.5 = 2, and the foot moves at half the spine's speed.
    const double stretch = 1 - foot.distance * shape.values[i];
    // Here the spine passes through a centre of curvature, where the foot has no definite speed.
    // Leaving the direction out avoids a division by nearly zero.
    if (std::abs(stretch) < kLinearTolerance) continue;
    point.first += Dot(centre.first, shape.directions[i]) / stretch * shape.directions[i];
  }
  return point;
}

// One count for each thread, so threads neither race on it nor see each other's work.
// CurvePointsEvaluated reads it.
thread_local std::uint64_t curvePoints = 0;

// Without `withSecond`, the second derivative is left out where it is costly.
CurvePoint EvaluateShape(const Curve& curve, double t, Side side, bool withSecond) {
  // Intersection curves are left out of this count. A contact curve counts itself, and its spine
  // again at each evaluation of the contact.
  if (!curve.As<IntersectionCurve>()) ++curvePoints;
  return std::visit(
      Match{
          [&](const Line& line) {
            return CurvePoint{line.origin + t * line.direction, line.direction};
          },
          [&](const Circle& c) { return EvaluateConic(c.frame, c.radius, c.radius, t); },
          [&](const Ellipse& e) { return EvaluateConic(e.frame, e.majorRadius, e.minorRadius, t); },
          [&](const BCurve& spline) {
            std::array<Vec3, 3> d;
            // The length of the span tells how many derivatives are wanted; without `withSecond`
            // the spline does not fill d[2].
            EvaluateSpline(spline, t, side, std::span(d).first(withSecond ? 3 : 2));
            return CurvePoint{d[0], d[1], d[2]};
          },
          [&](const IntersectionCurve& c) {
            // The evaluation is handed what the curve keeps, so that it can be used from one call
            // to the next.
            return EvaluateIntersection(c, curve.Kept(), t, side, withSecond);
          },
          [&](const ContactCurve& contact) {
            CurvePoint point = EvaluateContact(contact, t, side);
            if (!withSecond) return point;
            // The step follows the curve's parameter scale, so that short and long parameter
            // ranges lose about the same share of accuracy. A central difference of first
            // derivatives costs two more projections onto the surface.
            const double h = kDifferenceStep * ParameterScale(curve);
            point.second = (EvaluateContact(contact, t + h, side).first -
                            EvaluateContact(contact, t - h, side).first) /
                           (2 * h);
            return point;
          }},
      curve.Shape());
}

CurvePoint EvaluateFirst(const Curve& curve, double t, Side side = Side::kAbove) {
  return EvaluateShape(curve, t, side, false);
}

// For order 2 and above only: a lower order would never reach the case that ends the recursion.
// Each order above 2 doubles the work, so order 3 takes two second derivatives and order 4 takes
// four.
Vec3 DerivativeByDifferences(const Curve& curve, double t, int order, Side side) {
  if (order == 2) return curve.Evaluate(t, side).second;
  // The step is a hundred times that of the second derivative, because a second derivative may
  // itself be a difference, and a small step would magnify its noise.
  const double h = 100 * kDifferenceStep * ParameterScale(curve);
  return (DerivativeByDifferences(curve, t + h, order - 1, side) -
          DerivativeByDifferences(curve, t - h, order - 1, side)) /
         (2 * h);
}

// The distance is measured to the evaluated position, whether or not t is really the nearest
// parameter.
CurveFoot FootAt(const Curve& curve, double t, const Vec3& point) {
  const Vec3 position = curve.Position(t);
  return {t, position, Distance(position, point)};
}

// The angle lies between -pi and pi, so callers wrap it into the turn they need. The point's
// height above the circle's plane plays no part.
double AngleOf(const Circle& circle, const Vec3& point) {
  const Vec3 local = circle.frame.ToLocal(point);
  return std::atan2(local.y, local.x);
}

// The function returned holds the curve and the point by reference, so it must be used while both
// still exist. It gives the offset from the point together with its derivative, as the minimiser
// takes them.
auto GapTo(const Curve& curve, const Vec3& point) {
  return [&](double t) {
    const CurvePoint p = EvaluateFirst(curve, t);
    return Residual{p.position - point, p.first};
  };
}

// Bounds on the distance from a point to the spline within a box of its pieces.
LengthBounds ReachWithin(const std::optional<Box3>& box, const Vec3& point) {
  // Without a box nothing is known, and the default bounds are returned.
  if (!box) return {};
  Vec3 farthest;
  for (int i = 0; i < 3; ++i) {
    // In each direction the farther face counts. For a box from 0 to 2 and a point at 5 the
    // farthest reach is 5, while the nearest is 3.
    farthest[i] = std::max(std::abs(point[i] - box->low[i]), std::abs(point[i] - box->high[i]));
  }
  return {box->DistanceTo(Box3::Around(point)), Length(farthest)};
}

}  // namespace

std::uint64_t CurvePointsEvaluated() { return curvePoints; }

// The part of the second derivative across the direction of travel, over the speed squared, which
// does not depend on the parameter's pace. On a circle of radius 2 both derivatives have length 2,
// giving 2 / 4 = 0.5. Where the curve stands still the result is zero, not a division by zero.
Vec3 CurvePoint::Curvature() const {
  const double speedSquared = SquaredLength(first);
  return speedSquared > 0 ? Reject(second, Unit(first)) / speedSquared : Vec3{};
}

// Each constructor puts its shape into shared data, which also holds the place for what Kept makes
// later.
Curve::Curve(Line line) : data_(std::make_shared<Data>(line)) {}
Curve::Curve(Circle circle) : data_(std::make_shared<Data>(circle)) {}
Curve::Curve(Ellipse ellipse) : data_(std::make_shared<Data>(ellipse)) {}
Curve::Curve(BCurve spline) : data_(std::make_shared<Data>(std::move(spline))) {}
Curve::Curve(IntersectionCurve curve) : data_(std::make_shared<Data>(std::move(curve))) {}
Curve::Curve(ContactCurve contact) : data_(std::make_shared<Data>(std::move(contact))) {}

// Made at the first request, so a curve that never asks for it carries nothing. The once-flag lets
// several threads ask at the same time; it guards the making alone, not what is later done with
// the result.
Curve::KeptPoints& Curve::Kept() const {
  std::call_once(data_->keeping, [&] { data_->kept = std::make_shared<KeptPoints>(); });
  return *data_->kept;
}

// A line gets a large but finite range, so that arithmetic on its ends stays finite. An
// intersection curve must have at least one guide point, as the first and the last give its range.
Interval Curve::Range() const {
  return std::visit(Match{[](const Line&) {
                            return Interval{-kUnboundedReach, kUnboundedReach};
                          },
                          [](const BCurve& spline) { return KnotVector(spline).Range(); },
                          [](const IntersectionCurve& c) {
                            return Interval{c.guide.front().parameter, c.guide.back().parameter};
                          },
                          [](const ContactCurve& contact) { return contact.spine.Range(); },
                          [](const auto&) {
                            return Interval{0, kTwoPi};
                          }},
                    Shape());
}

// Zero means that the curve does not repeat, and callers test for that before they wrap a
// parameter.
double Curve::Period() const {
  return std::visit(
      Match{[](const Line&) { return 0.0; },
            [](const BCurve& spline) { return KnotVector(spline).Period(); },
            [&](const IntersectionCurve& c) { return c.periodic ? Range().Length() : 0.0; },
            [](const ContactCurve& contact) { return contact.spine.Period(); },
            [](const auto&) { return kTwoPi; }},
      Shape());
}

// ---- Evaluation ----

Vec3 Curve::Position(double t) const {
  // A shortcut that computes no derivative. It bypasses EvaluateShape, so these positions are not
  // added to the count of curve points.
  if (const auto* spline = As<BCurve>()) {
    Vec3 position;
    EvaluateSpline(*spline, t, Side::kAbove, {&position, 1});
    return position;
  }
  return EvaluateFirst(*this, t).position;
}

Vec3 Curve::Tangent(double t, Side side) const {
  const Vec3 first = EvaluateFirst(*this, t, side).first;
  if (SquaredLength(first) > 0) return Unit(first);
  // A spline stands still at repeated control points, and leaves along its second derivative.
  const bool arriving = side == Side::kBelow || (Period() == 0 && t >= Range().high);
  // Just before a standstill the curve moves against its second derivative. For (1 - t)^2 * v at t
  // = 1 the second derivative is 2v, yet the curve arrives along -v, hence the change of sign.
  return SignOf(!arriving) * Unit(Evaluate(t, side).second);
}

CurvePoint Curve::Evaluate(double t, Side side) const {
  return EvaluateShape(*this, t, side, true);
}

// Entry k of the result is the derivative of order k, with the position at 0, so the result has
// order + 1 entries.
std::vector<Vec3> Curve::Derivatives(double t, int order, Side side) const {
  std::vector<Vec3> derivatives(order + 1);
  if (const auto* spline = As<BCurve>()) {
    EvaluateSpline(*spline, t, side, derivatives);
    return derivatives;
  }
  // The second derivative is requested only when it will be copied; for order 0 or 1 the loop
  // never reads it.
  const CurvePoint point = EvaluateShape(*this, t, side, order >= 2);
  const Vec3 known[] = {point.position, point.first, point.second};
  for (int k = 0; k <= order; ++k) {
    if (k <= 2) {
      derivatives[k] = known[k];
    } else if (!IsAnalytic()) {
      derivatives[k] = DerivativeByDifferences(*this, t, k, side);
    } else if (!As<Line>()) {
      // On a conic each derivative is the one two orders below with its sign changed, so the third
      // is minus the first. A line skips this and keeps the zeros that the vector began with.
      derivatives[k] = -derivatives[k - 2];
    }
  }
  return derivatives;
}

// ---- Projection ----

CurveFoot Curve::Project(const Vec3& point) const { return CurveProjector(*this).Project(point); }

// Serves one point and throws its samples away; for many points on the same stretch, one
// CurveProjector saves making them again.
CurveFoot Curve::Project(const Vec3& point, const Interval& range) const {
  return CurveProjector(*this, range).Project(point);
}

CurveProjector::CurveProjector(const Curve& curve, const Interval& range)
    : curve_(curve), range_(range) {
  // These two are solved directly in Search, so they need neither samples nor boxes.
  if (curve.As<Line>() || curve.As<Circle>()) return;
  // A slender ellipse doubles back at its axes, and no span may reach across one.
  static const std::vector<double> kEllipseSamples = AngleSpans({0, kTwoPi});
  // The ellipse's samples are laid out once over a full turn from 0 and then cut to the range, so
  // that the divisions do not shift with the start of the range.
  samples_ =
      curve.As<Ellipse>() ? SamplesWithin(kEllipseSamples, kTwoPi, range) : curve.Spans(range);
  // A long spline is searched only where it may come as near as its nearest sample.
  if (const auto* spline = curve.As<BCurve>(); spline && PieceBoxes::AreWorthMaking(*spline)) {
    boxes_.emplace(*spline);
  }
}

CurveProjector::CurveProjector(const Curve& curve)
    : CurveProjector(curve, curve.As<Line>() ? Interval{-kInfinity, kInfinity} : curve.Range()) {
  isWhole_ = true;
}

// The count goes up only after the search, so the first search still sees 0 and keeps nothing.
// Moving the parameter to the start leaves the position as found, since both ends of a period are
// the same place.
CurveFoot CurveProjector::Project(const Vec3& point) {
  const double t = Search(point);
  ++points_;
  CurveFoot foot = FootAt(curve_, t, point);
  if (IsOnFarSeam(t)) foot.parameter = range_.low;
  return foot;
}

double CurveProjector::ParameterOf(const Vec3& point) {
  const double t = Search(point);
  ++points_;
  return IsOnFarSeam(t) ? range_.low : t;
}

// Rounding must not carry a point on the seam to the far end of the period.
bool CurveProjector::IsOnFarSeam(double t) const {
  // Without a period the right side is 0, and as no foot lies beyond the end of the range, the
  // test then fails.
  return isWhole_ && range_.high - t < 64 * kEpsilon * curve_.Period();
}

// The cost is the difference of the work counters around the evaluation, so it includes whatever
// the evaluation itself set going.
CurveProjector::KeptPoint CurveProjector::Keep(double t) const {
  const CountedWork before = CountedWorkSoFar();
  const CurvePoint point = EvaluateFirst(curve_, t);
  return {point, CountedWorkSince(before)};
}

CurvePoint CurveProjector::TakeAgain(const KeptPoint& kept) {
  CountWorkTakenAgain(kept.cost);
  return kept.point;
}

CurvePoint CurveProjector::PointAt(double t) {
  // Enough for the places that a search looks at near both ends, and the few feet found there.
  constexpr size_t kMostKeptNearEnds = 32;
  // A projector that serves a single point would gain nothing from keeping, so the first search
  // evaluates directly.
  if (points_ == 0) return EvaluateFirst(curve_, t);
  // Parameters are compared exactly, because the search passes the sample values themselves. The
  // samples must be in rising order for this lookup.
  if (const auto sample = std::ranges::lower_bound(samples_, t);
      sample != samples_.end() && *sample == t) {
    if (atSamples_.empty()) atSamples_.resize(samples_.size());
    std::optional<KeptPoint>& kept = atSamples_[sample - samples_.begin()];
    if (kept) return TakeAgain(*kept);
    kept = Keep(t);
    return kept->point;
  }
  const size_t count = samples_.size();
  // Between the second sample and the last but one, a parameter comes from closing in on one
  // particular foot and is unlikely to recur. With samples 0, 1, 2, 3, 4 only places from 0 to 1
  // and from 3 to 4 are looked up and kept.
  if (count < 2 || (t > samples_[1] && t < samples_[count - 2])) return EvaluateFirst(curve_, t);
  for (const auto& [at, kept] : nearEnds_) {
    if (at == t) return TakeAgain(kept);
  }
  const KeptPoint kept = Keep(t);
  // Once the list is full, further points are evaluated as before but not stored, which keeps the
  // linear lookup above short.
  if (nearEnds_.size() < kMostKeptNearEnds) nearEnds_.emplace_back(t, kept);
  return kept.point;
}

// Needs boxes_. The reference returned for an odd stretch is overwritten by the next such request,
// so it must be read before asking again.
const std::optional<Box3>& CurveProjector::BoxBetween(double low, double high) {
  // The search asks stretch after stretch, each from where the last ended.
  size_t stretch = nextStretch_;
  if (!(stretch < samples_.size() && samples_[stretch] == low)) {
    stretch = std::ranges::lower_bound(samples_, low) - samples_.begin();
  }
  // The kept boxes serve only a stretch from one sample to the very next; anything else is
  // gathered on the spot.
  if (stretch + 1 >= samples_.size() || samples_[stretch] != low || samples_[stretch + 1] != high) {
    // A stretch that the search cut from one near an end, to see how the curve leaves it.
    oddStretch_ = boxes_->Between(low, high);
    return oddStretch_;
  }
  nextStretch_ = stretch + 1;
  if (stretchBoxes_.empty()) stretchBoxes_.resize(samples_.size() - 1);
  // The outer optional tells whether the box was asked for before, the inner one whether there is
  // a box at all, so that an empty answer is remembered too.
  std::optional<std::optional<Box3>>& box = stretchBoxes_[stretch];
  if (!box) box = boxes_->Between(low, high);
  return *box;
}

double CurveProjector::Search(const Vec3& point) {
  if (const auto* line = curve_.As<Line>()) {
    // The direction has unit length, so the dot product is the parameter itself.
    return range_.Clamp(Dot(point - line->origin, line->direction));
  }
  if (const auto* circle = curve_.As<Circle>()) {
    // Wrapping about the middle of the range before clamping picks the nearer end for a point
    // outside the arc. On the range 0 to 1 an angle of -3 becomes 3.28 and clamps to 1; clamped
    // unwrapped it would have given 0.
    return range_.Clamp(WrapNear(AngleOf(*circle, point), range_.Middle(), kTwoPi));
  }
  const auto gap = [&](double t) {
    const CurvePoint p = PointAt(t);
    return Residual{p.position - point, p.first};
  };
  // With boxes the search also gets bounds on the distance for each stretch, and can pass over
  // those that cannot hold the nearest point.
  if (boxes_) {
    const auto reach = [&](double low, double high) {
      return ReachWithin(BoxBetween(low, high), point);
    };
    return MinimiseOver(gap, samples_, reach);
  }
  return MinimiseOver(gap, samples_);
}

// A line has a single foot, so the start does not matter there.
CurveFoot Curve::ProjectFrom(const Vec3& point, double start) const {
  if (As<Line>()) return Project(point);
  return FootAt(*this, FootParameterFrom(*this, point, start), point);
}

double FootParameterFrom(const Curve& curve, const Vec3& point, double start) {
  if (curve.As<Line>()) return FootParameter(curve, point);
  if (const auto* circle = curve.As<Circle>()) {
    // The result stays near `start` even if it leaves the range 0 to 2 pi: from 6.2, an angle of
    // 0.1 comes back as about 6.38.
    return WrapNear(AngleOf(*circle, point), start, kTwoPi);
  }
  const double period = curve.Period();
  // A periodic curve may be followed across its seam, up to one period either way; any other curve
  // ends at its range.
  const Interval range = period > 0 ? Interval{start - period, start + period} : curve.Range();
  return MinimiseFrom(GapTo(curve, point), start, range, ParameterScale(curve));
}

double FootParameter(const Curve& curve, const Vec3& point) {
  return CurveProjector(curve).ParameterOf(point);
}

// ---- Extent ----

double Curve::Length(const Interval& range) const {
  constexpr int kMaxHalvings = 8;
  if (As<Line>()) return range.Length();
  if (const auto* circle = As<Circle>()) return circle->radius * range.Length();
  // The namespace is spelled out because the member function Length hides the free one.
  const auto speed = [&](double t) { return corvane::Length(EvaluateFirst(*this, t).first); };
  // Speed is integrated span by span, so that a break at a knot falls between two integrals, not
  // inside one.
  return IntegrateAccurately(speed, Spans(range), std::identity(), kMaxHalvings);
}

// Finds the parameters where the curve stops climbing along the direction and starts to fall, or
// the reverse. A line never does.
std::vector<double> Curve::Turns(const Interval& range, const Vec3& direction) const {
  if (As<Line>()) return {};
  if (const std::optional<Conic> conic = ConicOf(*this)) {
    const Vec3 local = conic->frame.DirectionToLocal(direction);
    // The height along the direction is along * x * cos t + across * y * sin t, which peaks at
    // this angle and is lowest half a turn on. For a unit circle and its own Y, the turns in 0 to
    // 2 pi are pi / 2 and 3 pi / 2.
    const double peak = std::atan2(conic->across * local.y, conic->along * local.x);
    std::vector<double> turns;
    const double first = WrapFrom(peak, range.low, kPi);
    for (double t : {first, first + kPi}) {
      // At most two turns are listed, which covers a range of one full turn. One at the very end
      // is left out; Extent adds the ends itself.
      if (t < range.high) turns.push_back(t);
    }
    return turns;
  }
  // A curve that is level in this direction must not be searched for the roots of its noise.
  const auto climb = [&](double t) {
    const Vec3 first = EvaluateFirst(*this, t).first;
    const double rate = Dot(first, direction);
    // The rate is compared with the curve's speed, so the cut does not depend on how fast the
    // parameter runs. Squares avoid a root.
    return Square(rate) < Square(256 * kEpsilon) * SquaredLength(first) ? 0 : rate;
  };
  return FindRoots(climb, Spans(range));
}

Interval Curve::Extent(const Interval& range, const Vec3& direction) const {
  if (const auto* circle = As<Circle>(); circle && range.Length() >= kTwoPi) {
    const double centre = Dot(circle->frame.origin, direction);
    // A direction along the circle's axis gives no reach, one in its plane the full radius, and a
    // unit direction 30 degrees from the axis gives half of it.
    const double reach = circle->radius * corvane::Length(Cross(direction, circle->frame.axis));
    return {centre - reach, centre + reach};
  }
  // On any other stretch the extremes lie at its ends or where it turns, so these points are
  // enough and nothing has to be sampled.
  Interval extent = Interval::Empty();
  for (double t : {range.low, range.high}) extent.Add(Dot(Position(t), direction));
  for (double t : Turns(range, direction)) extent.Add(Dot(Position(t), direction));
  return extent;
}

Box3 Curve::Bounds(const Interval& range) const {
  const Interval x = Extent(range, kXAxis), y = Extent(range, kYAxis), z = Extent(range, kZAxis);
  return {{x.low, y.low, z.low}, {x.high, y.high, z.high}};
}

// Cuts a range into stretches for searches, integrals and polylines to work on one at a time.
std::vector<double> Curve::Spans(const Interval& range) const {
  return std::visit(Match{[&](const Line&) {
                            return std::vector{range.low, range.high};
                          },
                          [&](const BCurve& spline) {
                            return SamplesWithin(KnotVector(spline).Samples(), Period(), range);
                          },
                          [&](const IntersectionCurve& curve) {
                            std::vector<double> samples;
                            for (const auto& point : curve.guide)
                              samples.push_back(point.parameter);
                            return SamplesWithin(samples, Period(), range);
                          },
                          [&](const ContactCurve& contact) {
                            constexpr int kStepsAlongLine = 16;
                            // A straight spine has only its two ends as spans, but its feet may
                            // run along a curved path, so the range is divided evenly instead.
                            return contact.spine.As<Line>() ? EvenSteps(range, kStepsAlongLine)
                                                            : contact.spine.Spans(range);
                          },
                          [&](const auto&) { return AngleSpans(range); }},
                    Shape());
}

}  // namespace corvane
