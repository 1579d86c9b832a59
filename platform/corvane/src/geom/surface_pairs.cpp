#include "geom/surface_pairs.h"

#include <functional>

#include "corvane/geom/construct.h"
#include "geom/shape_traits.h"
#include "geom/survey.h"

namespace corvane {
namespace {

// Points closer than this are taken for the same solution, reached twice.
constexpr double kSameSolution = 1e-6;

void AddOnce(const Vec3& point, std::vector<Vec3>& points) {
  const auto same = [&](const Vec3& other) { return AreCoincident(point, other, kSameSolution); };
  if (std::ranges::none_of(points, same)) points.push_back(point);
}

// A ball is nearest to the other surface, and farthest from it, along that surface's normal.
void AddPolesOfBall(const Vec3& centre, double radius, const Surface& other,
                    std::vector<Vec3>& points) {
  const Vec3 normal = other.Project(centre).normal;
  AddOnce(centre - radius * normal, points);
  AddOnce(centre + radius * normal, points);
}

bool IsLevel(const Sounding& sounding) {
  return std::abs(sounding.slope) <= kLinearTolerance * Length(sounding.velocity);
}

// Where the distance turns along the arc; nowhere if it never changes.
std::vector<Sounding> LevelPlaces(const Arc& arc, const Surface& other) {
  std::vector<Sounding> survey = Survey(arc, other);
  return std::erase_if(survey, std::not_fn(IsLevel)) > 0 ? survey : std::vector<Sounding>{};
}

std::vector<Vec3> StationaryOnTube(const Tube& tube, const Interval& range, const Surface& other) {
  std::vector<Vec3> points;
  for (const Sounding& sounding : LevelPlaces({tube.spine, range}, other)) {
    AddPolesOfBall(sounding.position, tube.radius, other, points);
  }
  return points;
}

// Newton's method on the gradient of the distance, in the parameters of `surface`.
std::optional<Vec3> StationaryNear(const Surface& surface, UV uv, const Surface& other) {
  constexpr int kMaxSteps = 25;
  const UVBox range = surface.Range();
  for (int round = 0; round < kMaxSteps; ++round) {
    const SurfacePoint p = surface.Evaluate(uv);
    const SurfaceFoot foot = other.Project(p.position);
    if (AreParallel(Unit(Cross(p.du, p.dv)), foot.normal, kLinearTolerance / 10)) return p.position;

    const PrincipalCurvatures shape = other.Curvatures(foot.uv);
    const auto hessian = [&](const Vec3& a, const Vec3& b, const Vec3& second) {
      double value = Dot(foot.normal, second);
      for (int i : {0, 1}) {
        value -= shape.values[i] / (1 - foot.distance * shape.values[i]) *
                 Dot(a, shape.directions[i]) * Dot(b, shape.directions[i]);
      }
      return value;
    };
    const double uu = hessian(p.du, p.du, p.duu), cross = hessian(p.du, p.dv, p.duv);
    const double vv = hessian(p.dv, p.dv, p.dvv), determinant = uu * vv - cross * cross;
    const double inU = Dot(foot.normal, p.du), inV = Dot(foot.normal, p.dv);
    uv.u -= (inU * vv - inV * cross) / determinant;
    uv.v -= (inV * uu - inU * cross) / determinant;
    for (int i : {0, 1}) {
      if (!std::isfinite(uv[i])) return std::nullopt;
      if (surface.Periods()[i] == 0 && !range[i].Contains(uv[i])) return std::nullopt;
    }
  }
  return std::nullopt;
}

int SeedCurveCount(const Surface& surface, const UVBox& box) {
  constexpr int kLeast = 3, kMost = 12;
  const size_t spans = std::max(surface.Spans(0, box.u).size(), surface.Spans(1, box.v).size());
  return std::clamp(static_cast<int>(spans / 3), kLeast, kMost);
}

}  // namespace

std::optional<Arc> IsoArc(const Surface& surface, int fixed, double value, const UVBox& box) {
  const Interval& range = box[1 - fixed];
  const auto at = [&](double t) { return fixed == 0 ? UV{value, t} : UV{t, value}; };
  if (const std::optional<Curve> curve = IsoCurve(surface, fixed, value)) {
    if (!surface.As<Cone>() || fixed == 1) return Arc{*curve, range};
    // A ruling goes by its length, the cone by the height.
    const double stretch = 1 / std::cos(surface.As<Cone>()->halfAngle);
    return Arc{*curve, {stretch * range.low, stretch * range.high}};
  }
  if (!surface.As<OffsetSurface>() && !surface.As<PipeSurface>()) return std::nullopt;
  const std::vector<double> spans = surface.Spans(1 - fixed, range);
  std::vector<Vec3> points;
  for (double t : spans) points.push_back(surface.Position(at(t)));
  if (!(range.Length() > 0) || AreCoincident(points[0], points[1])) return std::nullopt;
  return Arc{Interpolate(points, spans, false), range};
}

std::vector<Arc> IsoGrid(const Surface& surface, const UVBox& box, int count) {
  // Off the halves and quarters, where designs put their tangencies.
  constexpr double kOffset = 0.43;
  std::vector<Arc> arcs;
  for (int fixed : {0, 1}) {
    for (int i = 0; i < count; ++i) {
      const double value = box[fixed].At((i + kOffset) / count);
      if (const std::optional<Arc> arc = IsoArc(surface, fixed, value, box)) arcs.push_back(*arc);
    }
  }
  return arcs;
}

std::vector<Vec3> StationaryPoints(const Surface& surface, const UVBox& box, const Surface& other) {
  std::vector<Vec3> points;
  if (const auto* sphere = surface.As<Sphere>()) {
    AddPolesOfBall(sphere->frame.origin, sphere->radius, other, points);
    return points;
  }
  if (const std::optional<Tube> tube = TubeOf(surface)) {
    const Torus* torus = surface.As<Torus>();
    const double shift = torus && torus->majorRadius < 0 ? kPi : 0;
    points = StationaryOnTube(
        *tube, torus ? Interval{box.u.low + shift, box.u.high + shift} : box.v, other);
    std::erase_if(points, [&](const Vec3& p) { return !surface.Contains(p, kSameSolution); });
    return points;
  }
  if (surface.As<Plane>() && other.As<Plane>()) return points;

  // Starts from the turns of the distance along a few curves.
  for (const Arc& arc : IsoGrid(surface, box, SeedCurveCount(surface, box))) {
    for (const Sounding& sounding : LevelPlaces(arc, other)) {
      const UV start = surface.Project(sounding.position).uv;
      if (const std::optional<Vec3> point = StationaryNear(surface, start, other)) {
        AddOnce(*point, points);
      }
    }
  }
  return points;
}

}  // namespace corvane
