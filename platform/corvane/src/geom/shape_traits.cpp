/*
 * Answers questions about a curve or surface by branching on the kind of shape it holds, and for
 * shapes built on others mostly by asking the same of the base, profile or spine. The answers are
 * lengths, parameter ranges, boxes and lists of parameters with which a search can choose its
 * steps and limits. Nothing is stored between calls. FeatureSize and ParameterScale give typical
 * sizes, not bounds, while RangeWithin and HullBoxesOf are meant to cover what they describe.
 */
#include "geom/shape_traits.h"

#include "geom/numerics.h"
#include "geom/spline.h"

namespace corvane {
namespace {

constexpr double kAngleStep = kTwoPi / 16;

// The diagonal of the points' box shared among the intervals: 10 across 5 gives 2. The floor keeps
// points that all coincide from giving a step of zero.
double MeanSpacing(std::span<const Vec3> points, int intervals) {
  Box3 box;
  for (const Vec3& point : points) box.Add(point);
  return std::max(box.Diagonal() / intervals, kLinearTolerance);
}

}  // namespace

std::optional<Conic> ConicOf(const Curve& curve) {
  if (const auto* circle = curve.As<Circle>()) {
    return Conic{circle->frame, circle->radius, circle->radius};
  }
  if (const auto* ellipse = curve.As<Ellipse>()) {
    return Conic{ellipse->frame, ellipse->majorRadius, ellipse->minorRadius};
  }
  return std::nullopt;
}

std::optional<Tube> TubeOf(const Surface& surface) {
  if (const auto* cylinder = surface.As<Cylinder>()) {
    return Tube{Line{cylinder->frame.origin, cylinder->frame.axis}, cylinder->radius};
  }
  // With a major radius near zero the spine would shrink to a point, so such a torus has no tube.
  // A negative one is valid, and its spine is the circle of the same size: -1 gives radius 1.
  if (const auto* torus = surface.As<Torus>();
      torus && std::abs(torus->majorRadius) > kLinearTolerance) {
    return Tube{Circle{torus->frame, std::abs(torus->majorRadius)}, torus->minorRadius};
  }
  if (const auto* pipe = surface.As<PipeSurface>()) return Tube{pipe->spine, pipe->radius};
  return std::nullopt;
}

// The pointer leads into the surface's own shape and must not outlive it.
const Frame* FrameOf(const Surface& surface) {
  return std::visit(
      [](const auto& shape) -> const Frame* {
        if constexpr (requires { shape.frame; }) return &shape.frame;
        return nullptr;
      },
      surface.Shape());
}

// Parameter 0 is u and 1 is v. An offset is never straight here, even over a plane, which is why
// RangeWithin goes to the base before asking.
bool IsStraight(const Surface& surface, int parameter) {
  return std::visit(
      Match{[](const Plane&) { return true; }, [&](const Cylinder&) { return parameter == 1; },
            [&](const Cone&) { return parameter == 1; },
            [&](const SweptSurface& s) { return parameter == 1 || s.profile.As<Line>(); },
            [&](const SpunSurface& s) { return parameter == 0 && s.profile.As<Line>(); },
            [&](const PipeSurface& s) { return parameter == 1 && s.spine.As<Line>(); },
            [](const auto&) { return false; }},
      surface.Shape());
}

UVBox RangeWithin(const Surface& surface, const Box3& region) {
  if (const auto* offset = surface.As<OffsetSurface>()) {
    // A point of the offset lies the offset distance from its base point, so the region grown by
    // that much holds every base point that matters.
    return RangeWithin(offset->base, region.Inflated(std::abs(offset->distance)));
  }
  UVBox range = surface.Range();
  if (region.IsEmpty()) return range;
  if (surface.As<BSurface>()) {
    // The patches whose control points come near the region, which hold all of it that lies there.
    const Surface::Chart& chart = surface.Charted();
    UVBox near{Interval::Empty(), Interval::Empty()};
    for (size_t k = 0; k < chart.patches.size(); ++k) {
      if (!chart.patches[k].Overlaps(region)) continue;
      for (int i : {0, 1}) {
        near[i].Add(chart.patchRanges[k][i].low);
        near[i].Add(chart.patchRanges[k][i].high);
      }
    }
    // Where no patch comes near, both intervals are still empty and the whole range is returned.
    // Otherwise each direction spans from the lowest to the highest patch found, including any in
    // between.
    return near.u.Length() > 0 && near.v.Length() > 0 ? near : range;
  }
  const UV centre = surface.Project(region.Centre()).uv;
  // The whole diagonal is taken on either side of the projected centre, twice what the region's
  // corners need. With the centre at 10 and a diagonal of 4 the range is 6 to 14.
  double reach = region.Diagonal();
  if (const auto* swept = surface.As<SweptSurface>(); swept && !swept->profile.As<Line>()) {
    // The sweep direction need not be square to the profile, so points beside each other in the
    // region may differ in v by as much as the profile extends.
    reach += Arc::Whole(swept->profile).Bounds().Diagonal();
  }
  for (int i : {0, 1}) {
    if (IsStraight(surface, i)) range[i] = {centre[i] - reach, centre[i] + reach};
  }
  // The cut above replaced the low end and may have carried it past the apex, so it is brought
  // back.
  if (const auto* cone = surface.As<Cone>())
    range.v.low = std::max(range.v.low, cone->ApexHeight());
  return range;
}

double FeatureSize(const Curve& curve) {
  return std::visit(Match{[](const Line&) { return kInfinity; },
                          [](const Circle& circle) { return circle.radius; },
                          [](const Ellipse& ellipse) { return ellipse.minorRadius; },
                          [](const BCurve& spline) {
                            return MeanSpacing(spline.points,
                                               static_cast<int>(spline.points.size()));
                          },
                          [&](const IntersectionCurve&) { return 2 * ParameterScale(curve); },
                          [](const ContactCurve& contact) { return FeatureSize(contact.spine); }},
                    curve.Shape());
}

double FeatureSize(const Surface& surface) {
  return std::visit(
      Match{[](const Plane&) { return kInfinity; }, [](const Cone&) { return kInfinity; },
            [](const Torus& torus) { return torus.minorRadius; },
            [](const BSurface& spline) {
              // The larger count gives the finer spacing: 4 by 20 points over a diagonal of 10
              // give 0.5, not 2.5.
              return MeanSpacing(spline.points, std::max(spline.u.Count(), spline.v.Count()));
            },
            [](const SweptSurface& swept) { return FeatureSize(swept.profile); },
            [](const SpunSurface& spun) { return FeatureSize(spun.profile); },
            [](const OffsetSurface& offset) { return FeatureSize(offset.base); },
            [](const auto& round) { return round.radius; }},
      surface.Shape());
}

double ParameterScale(const Curve& curve) {
  return std::visit(
      Match{[&](const BCurve& spline) { return curve.Range().Length() / spline.points.size(); },
            [&](const IntersectionCurve& c) { return curve.Range().Length() / c.guide.size(); },
            [](const ContactCurve& contact) { return ParameterScale(contact.spine); },
            [](const auto&) { return kAngleStep; }},
      curve.Shape());
}

bool IsClosed(const Arc& arc, double tolerance) {
  // The midpoint must lie away from the ends, or an arc shorter than the tolerance would pass as
  // closed.
  return !arc.curve.As<Line>() && AreCoincident(arc.At(0), arc.At(1), tolerance) &&
         !AreCoincident(arc.At(0), arc.At(0.5), tolerance);
}

std::optional<std::vector<Box3>> HullBoxesOf(const Arc& arc) {
  if (const auto* spline = arc.curve.As<BCurve>()) return PieceBoxes(*spline).Along(arc.range);
  if (!arc.curve.IsAnalytic()) return std::nullopt;
  const Box3 box = arc.Bounds();
  // The margin makes up for rounding in the computed bounds, so that the box still holds the arc.
  return std::vector{box.Inflated(RoundingMargin(box))};
}

std::vector<double> SamplesWithin(std::span<const double> samples, double period,
                                  const Interval& range) {
  constexpr int kMaxTurns = 64;
  // A sample that all but repeats an end would leave a sliver.
  const double margin = 1e-9 * range.Length();
  std::vector<double> within{range.low};
  // Starts from the last turn that begins at or before the range. Samples 0, 1, 2 with period 4
  // over 5 to 10 start at turn 1 and give 5, 6, 8, 9, 10. There must be at least one sample, as
  // the first is read unasked.
  const double firstTurn = period > 0 ? std::floor((range.low - samples[0]) / period) : 0;
  for (int turn = 0; turn < (period > 0 ? kMaxTurns : 1); ++turn) {
    const double shift = (firstTurn + turn) * period;
    if (samples[0] + shift >= range.high) break;
    for (double sample : samples) {
      const double t = sample + shift;
      if (t > within.back() + margin && t < range.high - margin) within.push_back(t);
    }
  }
  within.push_back(range.high);
  return within;
}

std::vector<double> AngleSpans(const Interval& range) {
  constexpr double kMaxSteps = 4096;
  // The small subtraction keeps rounding from adding a step: a quarter turn computed as a hair
  // over 4 steps stays at 4.
  const double steps = std::ceil(range.Length() / kAngleStep - 1e-9);
  // The clamp would let a NaN through to the count: an arc without finite ends is one span, which
  // is all the work that nothing to be found deserves.
  if (!std::isfinite(steps)) return {range.low, range.high};
  // A range of no length still gets one step. Past 4096 steps, which is 256 turns, the steps grow
  // longer instead of more numerous.
  return EvenSteps(range, static_cast<int>(std::clamp(steps, 1.0, kMaxSteps)));
}

}  // namespace corvane
