/*
 * Rules a surface along a guide curve from as few rulings as will do. The ruling at the middle is
 * swept along a line or spun about a circle's axis. Where a circle's other rulings leave that
 * surface, or the guide is of another kind, rulings sampled along the guide are interpolated into
 * a spline.
 */
#include "change/ruled_surface.h"

#include <algorithm>

#include "corvane/geom/construct.h"

namespace gyx {
namespace {

// Of a ruling's length, at each end.
constexpr double kOverhang = 0.5;
// With the guide's own spans, which turn by little, this makes the spline good to about 1e-7 of its
// size.
constexpr int kStepsPerSpan = 8;

std::optional<Surface> SimpleSurface(const Curve& guide, const Ruling& ruling) {
  const Line line{ruling.from, Unit(ruling.to - ruling.from)};
  if (const auto* straight = guide.As<Line>()) {
    const auto swept = Sweep(line, straight->direction);
    return swept ? std::optional(swept->surface) : std::nullopt;
  }
  const auto* circle = guide.As<Circle>();
  if (!circle) return std::nullopt;
  // Short, so that it does not cross the axis.
  const double reach = std::min(circle->radius / 2, Distance(ruling.from, ruling.to));
  const auto spun = Spin({line, {0, reach}}, {circle->frame.origin, circle->frame.axis});
  return spun ? std::optional(spun->surface) : std::nullopt;
}

Surface SplineSurface(const Arc& guide, const std::function<Ruling(double)>& rulingAt) {
  const std::vector<double> spans = guide.curve.Spans(guide.range);
  std::vector<double> parameters{spans.front()};
  for (std::size_t i = 1; i < spans.size(); ++i) {
    for (int step = 1; step <= kStepsPerSpan; ++step) {
      // Steps start at 1, so a span end shared by two spans is entered once: spans 0, 1, 3 give 1
      // + 2 * 8 = 17 parameters.
      parameters.push_back(Interval{spans[i - 1], spans[i]}.At(double(step) / kStepsPerSpan));
    }
  }
  std::array<std::vector<Vec3>, 2> rails;
  for (double t : parameters) {
    const Ruling ruling = rulingAt(t);
    rails[0].push_back(Lerp(ruling.from, ruling.to, -kOverhang));
    rails[1].push_back(Lerp(ruling.from, ruling.to, 1 + kOverhang));
  }
  // An arc of part of a circle has a period too, but its ends differ, so it stays open.
  const bool periodic = guide.curve.Period() > 0 && AreCoincident(guide.At(0), guide.At(1));
  if (periodic) {
    for (std::vector<Vec3>& rail : rails) rail.back() = rail.front();
  }
  const BCurve first = Interpolate(rails[0], parameters, periodic);
  const BCurve second = Interpolate(rails[1], parameters, periodic);
  // Both rails were fitted at the same parameters, so the first one's knots serve for both; across
  // them the surface is linear.
  BSurface surface{.u = {first.degree, first.knots, periodic}, .v = {1, {0, 0, 1, 1}}};
  for (std::size_t i = 0; i < first.points.size(); ++i) {
    surface.points.insert(surface.points.end(), {first.points[i], second.points[i]});
  }
  return surface;
}

}  // namespace

std::optional<Surface> RuledSurface(const Arc& guide, double middle,
                                    const std::function<Ruling(double)>& rulingAt) {
  const Ruling ruling = rulingAt(middle);
  if (AreCoincident(ruling.from, ruling.to)) return std::nullopt;
  const std::optional<Surface> simple = SimpleSurface(guide.curve, ruling);
  // A straight guide ends here even when the sweep gave nothing.
  if (guide.curve.As<Line>()) return simple;

  constexpr double kElsewhere = 1;  // An angle.
  if (simple) {
    // This may lie beyond the guide's range, so `rulingAt` must answer there too.
    const Ruling other = rulingAt(middle + kElsewhere);
    if (simple->Contains(other.from) && simple->Contains(Lerp(other.from, other.to, 0.5)))
      return simple;
  }
  return SplineSurface(guide, rulingAt);
}

OrientedSurface Facing(const Surface& surface, const Vec3& point, const Vec3& outwards) {
  // A normal square to `outwards` gives false.
  return {surface, Dot(surface.Project(point).normal, outwards) > 0};
}

}  // namespace gyx
