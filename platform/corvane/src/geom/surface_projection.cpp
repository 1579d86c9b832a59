// The nearest point of a surface. Analytic surfaces have closed forms; swept, spun and pipe
// surfaces need a search along one curve; only B-surfaces need one in two parameters.

#include <array>

#include "corvane/geom/shapes.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

namespace corvane {
namespace {

using Start = std::optional<UV>;

// ---- Analytic surfaces ----

// A point in the half plane through an axis that holds it.
struct HalfPlane {
  HalfPlane(const Frame& frame, const Vec3& point) : frame(frame) {
    const Vec3 local = frame.ToLocal(point);
    radius = std::sqrt(local.x * local.x + local.y * local.y);
    height = local.z;
    angle = std::atan2(local.y, local.x);
    out = radius > 0 ? (local.x * frame.reference + local.y * frame.Y()) / radius : frame.reference;
  }

  // The foot, given the normal's components in the half plane.
  SurfaceFoot Foot(const Vec3& point, double v, double outwards, double upwards,
                   double distance) const {
    const Vec3 normal = outwards * out + upwards * frame.axis;
    return {{angle, v}, point - distance * normal, normal, distance};
  }

  // The foot at a pointed end on the axis. `side` is the sign of the distance.
  SurfaceFoot FootAtTip(const Vec3& point, double v, double tipHeight, double side,
                        double upwards) const {
    const Vec3 tip = frame.origin + tipHeight * frame.axis;
    const double distance = Distance(point, tip);
    const Vec3 normal =
        distance > kLinearTolerance ? side * (point - tip) / distance : upwards * frame.axis;
    return {{angle, v}, tip, normal, side * distance};
  }

  const Frame& frame;
  double radius;
  double height;
  double angle;
  Vec3 out;
};

SurfaceFoot ProjectOnCone(const Cone& cone, const Vec3& point) {
  const HalfPlane half(cone.frame, point);
  const double cosine = std::cos(cone.halfAngle), sine = std::sin(cone.halfAngle);
  const double distance = (half.radius - cone.radius) * cosine - half.height * sine;
  const double v = half.height + distance * sine;
  if (const double apex = -cone.radius * cosine / sine; v <= apex) {
    return half.FootAtTip(point, apex, apex, 1, -1);
  }
  return half.Foot(point, v, cosine, -sine, distance);
}

// A sphere is the torus of major radius 0.
SurfaceFoot ProjectOnRound(const Frame& frame, double major, double minor, const Vec3& point) {
  const HalfPlane half(frame, point);
  const double across = half.radius - major;
  const double spoke = std::sqrt(across * across + half.height * half.height);
  const double cosine = spoke > 0 ? across / spoke : 1, sine = spoke > 0 ? half.height / spoke : 0;
  if (major + minor * cosine < 0) {
    const double up = std::copysign(1.0, half.height);
    return half.FootAtTip(point, up * std::acos(-major / minor),
                          up * std::sqrt(Square(minor) - Square(major)), SignOf(major < 0), up);
  }
  return half.Foot(point, std::atan2(sine, cosine), cosine, sine, spoke - minor);
}

// ---- Surfaces made from a curve ----

template <class Function>
double MinimiseAlong(const Curve& curve, const Function& residual, std::optional<double> start) {
  const double period = curve.Period();
  if (!start) return MinimiseOver(residual, curve.Spans(curve.Range()));
  const Interval range = period > 0 ? Interval{*start - period, *start + period} : curve.Range();
  return MinimiseFrom(residual, *start, range,
                      curve.As<Line>() ? kInfinity : ParameterScale(curve));
}

std::optional<double> Coordinate(const Start& start, int parameter) {
  return start ? std::optional((*start)[parameter]) : std::nullopt;
}

UV InvertSwept(const SweptSurface& swept, const Vec3& point, const Start& start) {
  const auto gap = [&](double t) {
    const CurvePoint p = swept.profile.Evaluate(t);
    return Residual{Reject(p.position - point, swept.direction), Reject(p.first, swept.direction)};
  };
  const double u = MinimiseAlong(swept.profile, gap, Coordinate(start, 0));
  return {u, Dot(point - swept.profile.Position(u), swept.direction)};
}

UV InvertSpun(const SpunSurface& spun, const Vec3& point, const Start& start) {
  const Vec3& axis = spun.axis.direction;
  const Vec3 target = point - spun.axis.origin, targetOut = Reject(target, axis);
  const Interval range = spun.profile.Range();
  const auto gap = [&](double t) {
    const CurvePoint p = spun.profile.Evaluate(t);
    const Vec3 arm = p.position - spun.axis.origin, out = Reject(arm, axis);
    // A profile that ends on the axis is moving straight away from it, or towards it.
    const double outwards = Length(out) > kLinearTolerance
                                ? Dot(p.first, Unit(out))
                                : SignOf(t < range.Middle()) * Length(Reject(p.first, axis));
    return Residual{{Length(out) - Length(targetOut), 0, Dot(arm - target, axis)},
                    {outwards, 0, Dot(p.first, axis)}};
  };
  const double u = MinimiseAlong(spun.profile, gap, Coordinate(start, 0));
  const Vec3 out = Reject(spun.profile.Position(u) - spun.axis.origin, axis);
  return {u, std::atan2(Determinant(axis, out, targetOut), Dot(out, targetOut))};
}

SurfaceFoot ProjectOnPipe(const PipeSurface& pipe, const Vec3& point, const Start& start) {
  const double v =
      (start ? pipe.spine.ProjectFrom(point, start->v) : pipe.spine.Project(point)).parameter;
  const Frame section = SectionOf(pipe, v);
  const HalfPlane half(section, point);
  return {{half.angle, v},
          section.origin + pipe.radius * half.out,
          half.out,
          half.radius - pipe.radius};
}

// ---- B-surfaces ----

// Newton's step towards the foot where the distance is convex, else the step in the tangent plane.
// A parameter that is pushed against its border stays there.
UV StepTowardsFoot(const SurfacePoint& p, const Vec3& point, const UV& uv, const UVBox& limits) {
  const Vec3 gap = point - p.position;
  const UV pull{Dot(gap, p.du), Dot(gap, p.dv)};
  const auto held = [&](int i) {
    return (uv[i] <= limits[i].low && pull[i] < 0) || (uv[i] >= limits[i].high && pull[i] > 0);
  };
  const double uu = Dot(p.du, p.du) - Dot(gap, p.duu), uvTerm = Dot(p.du, p.dv) - Dot(gap, p.duv);
  const double vv = Dot(p.dv, p.dv) - Dot(gap, p.dvv);
  if (held(0) && held(1)) return {};
  if (held(0)) return vv > 0 ? UV{0, pull.v / vv} : ResolveAlong({}, p.dv, gap);
  if (held(1)) return uu > 0 ? UV{pull.u / uu, 0} : ResolveAlong(p.du, {}, gap);
  const double determinant = uu * vv - uvTerm * uvTerm;
  if (uu <= 0 || determinant <= 1e-9 * uu * vv) return ResolveAlong(p.du, p.dv, gap);
  return {(pull.u * vv - pull.v * uvTerm) / determinant,
          (pull.v * uu - pull.u * uvTerm) / determinant};
}

// Where a descent ended, with the surface's own evaluation there.
struct Descent {
  UV uv;
  std::optional<SurfacePoint> point;  // None where there was no descent.
};

// The parameters a search on the surface keeps within: its range, but for its periods.
UVBox SearchLimits(const Surface& surface) {
  UVBox limits = surface.Range();
  for (int i : {0, 1}) {
    if (surface.Periods()[i] > 0) limits[i] = {-kInfinity, kInfinity};
  }
  return limits;
}

Descent DescendOnSpline(const Surface& surface, const Vec3& point, UV uv, const UVBox& limits) {
  constexpr int kMaxSteps = 40;
  constexpr int kMaxHalvings = 12;
  for (int i : {0, 1}) uv[i] = limits[i].Clamp(uv[i]);
  SurfacePoint p = surface.Evaluate(uv);
  const double noise = 16 * kEpsilon * (Length(point) + Length(p.position));
  for (int step = 0; step < kMaxSteps; ++step) {
    UV change = StepTowardsFoot(p, point, uv, limits);
    if (Length(change.u * p.du + change.v * p.dv) <= noise) break;
    for (int halving = 0;; ++halving, change = {change.u / 2, change.v / 2}) {
      if (halving == kMaxHalvings) return {uv, p};
      const UV next{limits.u.Clamp(uv.u + change.u), limits.v.Clamp(uv.v + change.v)};
      const SurfacePoint q = surface.Evaluate(next);
      if (Distance(q.position, point) > Distance(p.position, point) + noise) continue;
      uv = next;
      p = q;
      break;
    }
  }
  return {uv, p};
}

Descent DescendOnSpline(const Surface& surface, const Vec3& point, const UV& uv) {
  return DescendOnSpline(surface, point, uv, SearchLimits(surface));
}

// Where a search on a B-surface has its evaluation at the end in hand, it takes it again, and
// counts it as evaluated anew.
const SurfacePoint* TakenAgain(const Surface& surface, const Descent& descent) {
  if (!descent.point || !surface.As<BSurface>()) return nullptr;
  CountSplineSurfacePointsTakenAgain(1);
  return &*descent.point;
}

// The few places, of those offered, that are nearest a point, nearest first; of places as near,
// the first offered. A search asks this of every cell of a chart, so it keeps them in place.
class NearestStarts {
 public:
  static constexpr size_t kCount = 4;

  void Offer(double distance, const UV& uv) {
    if (count_ == kCount && !(distance < starts_[kCount - 1].distance)) return;
    size_t i = count_ < kCount ? count_++ : kCount - 1;
    for (; i > 0 && distance < starts_[i - 1].distance; --i) starts_[i] = starts_[i - 1];
    starts_[i] = {distance, uv};
  }

  size_t Count() const { return count_; }
  const UV& At(size_t i) const { return starts_[i].uv; }

 private:
  struct Start {
    double distance = 0;
    UV uv;
  };
  std::array<Start, kCount> starts_;
  size_t count_ = 0;
};

// Descends from the middles of the few cells of a grid that are nearest.
Descent InvertSpline(const Surface& surface, const Vec3& point) {
  const Surface::Chart& chart = surface.Charted();
  NearestStarts starts;
  for (size_t i = 0; i < chart.middles.size(); ++i) {
    starts.Offer(Distance(chart.middles[i], point), chart.cells[i]);
  }
  Descent best;
  double least = kInfinity;
  for (size_t i = 0; i < starts.Count() && least > kLinearTolerance; ++i) {
    Descent descent = DescendOnSpline(surface, point, starts.At(i));
    const SurfacePoint* reached = TakenAgain(surface, descent);
    const Vec3 position = reached ? reached->position : surface.Position(descent.uv);
    if (const double distance = Distance(position, point); distance < least) {
      least = distance;
      best = std::move(descent);
    }
  }
  return best;
}

SurfaceFoot FootAt(const Surface& surface, const UV& uv, const Vec3& point) {
  const auto [position, normal] = PositionAndNormal(surface, uv);
  return {uv, position, normal, Dot(point - position, normal)};
}

SurfaceFoot FootAt(const Surface& surface, const Descent& descent, const Vec3& point) {
  const SurfacePoint* reached = TakenAgain(surface, descent);
  if (!reached) return FootAt(surface, descent.uv, point);
  const auto [position, normal] = PositionAndNormal(surface, descent.uv, *reached);
  return {descent.uv, position, normal, Dot(point - position, normal)};
}

Descent Descend(const Surface& surface, const Vec3& point, const Start& start) {
  return start ? DescendOnSpline(surface, point, *start) : InvertSpline(surface, point);
}

SurfaceFoot FindFoot(const Surface& surface, const Vec3& point, const Start& start);

// The base's foot, moved out along its normal, is the offset's foot only where the base's nearest
// point is the one whose normal leads to the point. Where another stretch of the base is nearer
// than the offset distance, or the offset goes past a centre of curvature, it is not, so the offset
// itself is searched too for a point within the offset distance of it, unless the point is on it
// already. Further out the two feet part by little.
SurfaceFoot ProjectOnOffset(const Surface& surface, const OffsetSurface& offset, const Vec3& point,
                            const Start& start) {
  // On a B-surface the foot's point and the curvatures that tell the fold come together.
  std::optional<PointShape> baseShape;
  SurfaceFoot foot;
  if (offset.base.As<BSurface>()) {
    const Descent descent = Descend(offset.base, point, start);
    const UV& uv = descent.uv;
    const SurfacePoint* reached = TakenAgain(offset.base, descent);
    baseShape = reached ? ShapeAt(offset.base, uv, *reached) : ShapeAt(offset.base, uv);
    const Vec3& normal = baseShape->shape.normal;
    foot = {uv, baseShape->position, normal, Dot(point - baseShape->position, normal)};
  } else {
    foot = FindFoot(offset.base, point, start);
  }
  // Every point of the offset is within the offset distance of the base, whose nearest point is
  // the foot: none is nearer than this.
  const double least = Distance(point, foot.position) - std::abs(offset.distance);
  foot.position += offset.distance * foot.normal;
  foot.distance -= offset.distance;
  if (FoldOf(offset, baseShape ? baseShape->shape : offset.base.Curvatures(foot.uv)) < 0) {
    foot.normal = -foot.normal;
    foot.distance = -foot.distance;
  }
  const double gap = std::abs(foot.distance);
  if (gap <= kLinearTolerance) return foot;
  // Further from the offset than the offset is from the base, and no nearer the base than that:
  // further out the two feet part by little. A point within the offset distance of the base on
  // its other side may lie on the offset of another stretch, as where a surface carried on past
  // its border comes round to its own far end.
  if (gap >= std::abs(offset.distance) && least >= 0) return foot;
  // A point beyond the offset, seen from the base, has its foot there already.
  if (Distance(foot.position, point) - least <= kLinearTolerance / 4) return foot;
  const SurfaceFoot searched = FootAt(surface, Descend(surface, point, start).uv, point);
  const double gain = Distance(foot.position, point) - Distance(searched.position, point);
  return gain > kLinearTolerance / 2 ? searched : foot;
}

// Periodic parameters are left wherever they fall.
SurfaceFoot FindFoot(const Surface& surface, const Vec3& point, const Start& start) {
  return std::visit(
      Match{
          [&](const Plane& plane) {
            const Vec3 local = plane.frame.ToLocal(point), &normal = plane.frame.axis;
            return SurfaceFoot{{local.x, local.y}, point - local.z * normal, normal, local.z};
          },
          [&](const Cylinder& cylinder) {
            const HalfPlane half(cylinder.frame, point);
            return half.Foot(point, half.height, 1, 0, half.radius - cylinder.radius);
          },
          [&](const Cone& cone) { return ProjectOnCone(cone, point); },
          [&](const Sphere& s) { return ProjectOnRound(s.frame, 0, s.radius, point); },
          [&](const Torus& t) {
            return ProjectOnRound(t.frame, t.majorRadius, t.minorRadius, point);
          },
          [&](const BSurface&) { return FootAt(surface, Descend(surface, point, start), point); },
          [&](const SweptSurface& s) {
            return FootAt(surface, InvertSwept(s, point, start), point);
          },
          [&](const SpunSurface& s) { return FootAt(surface, InvertSpun(s, point, start), point); },
          [&](const OffsetSurface& offset) {
            return ProjectOnOffset(surface, offset, point, start);
          },
          [&](const PipeSurface& pipe) { return ProjectOnPipe(pipe, point, start); }},
      surface.Shape());
}

}  // namespace

// A grid of the middles of a B-surface's cells, at most so many a side, and the boxes of its
// patches. Made once, whichever search asks first.
const Surface::Chart& Surface::Charted() const {
  std::call_once(data_->charting, [&] {
    constexpr size_t kMaxCells = 24;
    constexpr size_t kLeastCells = 3;
    auto chart = std::make_shared<Chart>();
    const UVBox range = Range();
    std::array<std::vector<double>, 2> lines;
    for (int i : {0, 1}) {
      std::vector<double> spans = Spans(i, range[i]);
      if (spans.size() <= kLeastCells) spans = EvenSteps(range[i], kLeastCells);
      const size_t stride = 1 + spans.size() / kMaxCells;
      for (size_t k = 1; k < spans.size(); k += stride) {
        lines[i].push_back((spans[k - 1] + spans[k]) / 2);
      }
    }
    for (double u : lines[0]) {
      for (double v : lines[1]) {
        chart->cells.push_back({u, v});
        chart->middles.push_back(Position({u, v}));
      }
    }
    if (const auto* spline = As<BSurface>();
        spline && std::ranges::all_of(spline->weights, [](double w) { return w > 0; })) {
      const KnotVector u(spline->u), v(spline->v);
      const std::vector<double> uBreaks = u.Breaks(), vBreaks = v.Breaks();
      const int stride = spline->v.Count();
      for (size_t i = 1; i < uBreaks.size(); ++i) {
        const int uFirst = u.PieceAt(uBreaks[i - 1], Side::kAbove) - u.degree;
        for (size_t j = 1; j < vBreaks.size(); ++j) {
          const int vFirst = v.PieceAt(vBreaks[j - 1], Side::kAbove) - v.degree;
          Box3 box;
          for (int a = 0; a <= u.degree; ++a) {
            for (int b = 0; b <= v.degree; ++b) {
              const int index =
                  ((uFirst + a) % spline->u.Count()) * stride + (vFirst + b) % spline->v.Count();
              box.Add(spline->points[index]);
            }
          }
          chart->patches.push_back(box);
          chart->patchRanges.push_back(
              {{uBreaks[i - 1], uBreaks[i]}, {vBreaks[j - 1], vBreaks[j]}});
        }
      }
    }
    data_->chart = std::move(chart);
  });
  return *data_->chart;
}

SurfaceFoot Surface::Project(const Vec3& point) const {
  SurfaceFoot foot = FindFoot(*this, point, std::nullopt);
  const UV periods = Periods();
  for (int i : {0, 1}) {
    if (periods[i] == 0) continue;
    // Rounding must not carry a point on the seam to the far end of the period.
    const double low = Range()[i].low, slack = 64 * kEpsilon * periods[i];
    foot.uv[i] = std::max(low, WrapFrom(foot.uv[i], low - slack, periods[i]));
  }
  return foot;
}

SurfaceFoot Surface::ProjectFrom(const Vec3& point, const UV& start) const {
  SurfaceFoot foot = FindFoot(*this, point, start);
  const UV periods = Periods();
  for (int i : {0, 1}) foot.uv[i] = WrapNear(foot.uv[i], start[i], periods[i]);
  return foot;
}

std::pair<SurfaceFoot, SurfacePoint> ProjectFromAndEvaluate(const Surface& surface,
                                                            const Vec3& point, const UV& start) {
  if (!surface.As<BSurface>()) {
    const SurfaceFoot foot = surface.ProjectFrom(point, start);
    return {foot, surface.Evaluate(foot.uv)};
  }
  const Descent descent = DescendOnSpline(surface, point, start);
  SurfaceFoot foot = FootAt(surface, descent, point);
  const UV periods = surface.Periods();
  for (int i : {0, 1}) foot.uv[i] = WrapNear(foot.uv[i], start[i], periods[i]);
  // A parameter carried round its period may evaluate to other bits.
  if (foot.uv.u != descent.uv.u || foot.uv.v != descent.uv.v) {
    return {foot, surface.Evaluate(foot.uv)};
  }
  return {foot, *TakenAgain(surface, descent)};
}

UVBox LimitsWithin(const Surface& surface, const UVBox& box) {
  UVBox limits = SearchLimits(surface);
  for (int i : {0, 1}) {
    if (surface.Periods()[i] > 0 || box[i].IsEmpty()) continue;
    limits[i] = {std::max(limits[i].low, box[i].low), std::min(limits[i].high, box[i].high)};
    if (limits[i].IsEmpty()) limits[i] = {limits[i].high, limits[i].high};
  }
  return limits;
}

// Descends from the nearest few of the chart's cells within the limits and of an even grid over
// them, which finds a foot however small a share of the surface the limits hold.
SurfaceFoot ProjectWithin(const Surface& surface, const Vec3& point, const UVBox& box,
                          const std::optional<UV>& start) {
  const auto* offset = surface.As<OffsetSurface>();
  if (!surface.As<BSurface>() && !(offset && offset->base.As<BSurface>())) {
    return start ? surface.ProjectFrom(point, *start) : surface.Project(point);
  }
  const UVBox limits = LimitsWithin(surface, box);
  Descent best;
  if (start) {
    best = DescendOnSpline(surface, point, *start, limits);
  } else {
    constexpr int kGrid = 3;
    const Surface::Chart& chart = surface.Charted();
    NearestStarts starts;
    for (size_t i = 0; i < chart.cells.size(); ++i) {
      const UV& uv = chart.cells[i];
      if (limits.u.Contains(uv.u) && limits.v.Contains(uv.v)) {
        starts.Offer(Distance(chart.middles[i], point), uv);
      }
    }
    UVBox grid = limits;
    for (int i : {0, 1}) {
      if (!std::isfinite(grid[i].Length())) grid[i] = surface.Range()[i];
    }
    for (int a = 0; a < kGrid; ++a) {
      for (int b = 0; b < kGrid; ++b) {
        const UV uv{grid.u.At((a + 0.5) / kGrid), grid.v.At((b + 0.5) / kGrid)};
        starts.Offer(Distance(surface.Position(uv), point), uv);
      }
    }
    double least = kInfinity;
    for (size_t i = 0; i < starts.Count() && least > kLinearTolerance; ++i) {
      Descent descent = DescendOnSpline(surface, point, starts.At(i), limits);
      const SurfacePoint* reached = TakenAgain(surface, descent);
      const Vec3 position = reached ? reached->position : surface.Position(descent.uv);
      if (const double distance = Distance(position, point); distance < least) {
        least = distance;
        best = std::move(descent);
      }
    }
  }
  SurfaceFoot foot = FootAt(surface, best, point);
  const UV periods = surface.Periods();
  for (int i : {0, 1}) {
    if (periods[i] == 0) continue;
    if (start) {
      foot.uv[i] = WrapNear(foot.uv[i], (*start)[i], periods[i]);
    } else {
      const double low = surface.Range()[i].low, slack = 64 * kEpsilon * periods[i];
      foot.uv[i] = std::max(low, WrapFrom(foot.uv[i], low - slack, periods[i]));
    }
  }
  return foot;
}

bool Surface::Contains(const Vec3& point, double tolerance) const {
  return AreCoincident(Project(point).position, point, tolerance);
}

}  // namespace corvane
