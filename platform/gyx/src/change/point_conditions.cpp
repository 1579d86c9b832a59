#include "change/point_conditions.h"

#include <algorithm>

#include "corvane/geom/intersect.h"

namespace gyx {
namespace {

constexpr int kMaxSteps = 60;
// A settle that cannot converge gives up once, over so many rounds, it has come no nearer than it
// was before them, its miss bouncing within `kBouncing` of the least and above twice the tolerance,
// where no point it ends on is taken. Newton's method may wander far off and back for some rounds
// before it finds the point: of some 150,000 settles of 4 rounds or more on eight folders of real
// parts, none that converged stayed so level for more than 9 rounds, while those that never get
// there bounce at one level for every round they have.
constexpr int kStalledRounds = 14;
constexpr double kBouncing = 1.5;
// A normal adds nothing once so little of it is left across the others.
constexpr double kDependent = 1e-6;
constexpr double kConverged = 1e-4 * kLinearTolerance;

// The point must rise by so much along the normal.
struct Row {
  Vec3 normal;
  double rise = 0;
};

// The move along `direction` that meets, on average, the pivot's row, of normal `size`, and those
// of conditions all but parallel to it, which it leaves with nothing across it.
double MeanMove(const std::vector<Row>& rows, const Vec3& direction, double size) {
  double sum = 0;
  int count = 0;
  for (const Row& row : rows) {
    const double along = Dot(row.normal, direction);
    if (std::abs(along) < size / 2 || Length(Reject(row.normal, direction)) >= kDependent) continue;
    sum += row.rise / along;
    ++count;
  }
  return sum / count;
}

// Meets the rows one by one, the most independent first, each without undoing the last. Rows that
// one leaves dependent are dropped; `balanced`, they are met on average with it instead.
Vec3 StepFor(std::vector<Row>& rows, double noise, bool balanced) {
  Vec3 step;
  for (int rank = 0; rank < 3; ++rank) {
    const Row pivot =
        std::ranges::max(rows, {}, [](const Row& row) { return SquaredLength(row.normal); });
    const double size = Length(pivot.normal);
    if (size < kDependent) break;
    const Vec3 direction = pivot.normal / size;
    // Once two directions are met, whatever is left lies along the third, so that which rows were
    // all but parallel can no longer be told there: the pivot is met alone.
    double move = balanced && rank < 2 ? MeanMove(rows, direction, size) : pivot.rise / size;
    if (std::abs(move) * size <= noise) move = 0;
    step += move * direction;
    for (Row& row : rows) {
      row = {Reject(row.normal, direction), row.rise - move * Dot(row.normal, direction)};
    }
  }
  return step;
}

// The misses of the last rounds of a settle, to tell one that is getting nowhere.
class Stall {
 public:
  explicit Stall(double tolerance) : tolerance_(tolerance) {}

  // Whether, with this round's miss, the settle has come no nearer over the last rounds than it was
  // before them, and bounced within one level there, far from any miss that could be taken.
  bool Note(double miss) {
    if (recent_.size() == kStalledRounds) {
      best_ = std::min(best_, recent_.front());
      recent_.erase(recent_.begin());
    }
    recent_.push_back(miss);
    if (recent_.size() < kStalledRounds) return false;
    const auto [least, most] = std::ranges::minmax(recent_);
    return least >= best_ && least > 2 * tolerance_ && most <= kBouncing * least;
  }

 private:
  double tolerance_;
  double best_ = kInfinity;     // The least miss before the last rounds.
  std::vector<double> recent_;  // The misses of the last rounds, the oldest first.
};

// The feet of one round of a settle, and where they were sought from.
struct Feet {
  std::vector<SurfaceFoot> onSurfaces;
  std::vector<CurveFoot> onCurves;
};

bool AreSame(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Whether the feet were sought from the same starts: the same feet are then found again.
bool HaveSameStarts(const Feet& a, const Feet& b) {
  return std::ranges::equal(a.onSurfaces, b.onSurfaces,
                            [](const SurfaceFoot& one, const SurfaceFoot& other) {
                              return one.uv.u == other.uv.u && one.uv.v == other.uv.v;
                            }) &&
         std::ranges::equal(a.onCurves, b.onCurves,
                            [](const CurveFoot& one, const CurveFoot& other) {
                              return one.parameter == other.parameter;
                            });
}

// Curves that hold every solution between them.
std::vector<Arc> Carriers(const PointConditions& conditions) {
  if (!conditions.curves.empty()) return {Arc::Whole(conditions.curves.front())};
  const std::vector<Surface>& surfaces = conditions.surfaces;
  for (std::size_t i = 0; i < surfaces.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const auto meeting = IntersectInClosedForm(surfaces[i], surfaces[j]);
      if (!meeting || meeting->coincident) continue;
      std::vector<Arc> arcs;
      for (const IntersectionBranch& branch : meeting->branches) arcs.push_back(branch.arc);
      return arcs;
    }
  }
  return {};
}

}  // namespace

KeptFeet::Key KeptFeet::KeyOf(const void* shape, const Vec3& point) {
  return {shape, {point.x, point.y, point.z}};
}

SurfaceFoot KeptFeet::Project(const Surface& surface, const Vec3& point) {
  if (surface.IsAnalytic()) return surface.Project(point);
  const Key key = KeyOf(&surface.Shape(), point);
  if (const auto found = onSurfaces_.find(key); found != onSurfaces_.end()) {
    return found->second.second;
  }
  const SurfaceFoot foot = surface.Project(point);
  onSurfaces_.emplace(key, std::pair{surface, foot});
  return foot;
}

CurveFoot KeptFeet::Project(const Curve& curve, const Vec3& point) {
  if (curve.IsAnalytic()) return curve.Project(point);
  const Key key = KeyOf(&curve.Shape(), point);
  if (const auto found = onCurves_.find(key); found != onCurves_.end()) {
    return found->second.second;
  }
  const CurveFoot foot = curve.Project(point);
  onCurves_.emplace(key, std::pair{curve, foot});
  return foot;
}

SurfaceFoot PointConditions::FootOn(const Surface& surface, const Vec3& point) const {
  return kept ? kept->Project(surface, point) : surface.Project(point);
}

CurveFoot PointConditions::FootOn(const Curve& curve, const Vec3& point) const {
  return kept ? kept->Project(curve, point) : curve.Project(point);
}

double PointConditions::Gap(const Vec3& point) const {
  double gap = 0;
  for (const Surface& surface : surfaces) {
    gap = std::max(gap, Distance(FootOn(surface, point).position, point));
  }
  for (const Curve& curve : curves) gap = std::max(gap, FootOn(curve, point).distance);
  return gap;
}

bool PointConditions::IsLinear() const {
  return std::ranges::all_of(surfaces, &Surface::As<Plane>) &&
         std::ranges::all_of(curves, &Curve::As<Line>);
}

std::optional<Vec3> PointConditions::SolveFrom(const Vec3& start) const {
  const Settled first = Settle(start, false);
  if (first.miss <= tolerance) return first.point;
  // Conditions that are all but parallel, such as faces of one surface written a little apart, may
  // hold a point only between them: met one at a time, the first is met exactly and the last is
  // left off by all that parts them. Within twice the tolerance, a point midway may hold them all.
  if (!first.point || first.miss > 2 * tolerance) return std::nullopt;
  const Settled balanced = Settle(start, true);
  return balanced.miss <= tolerance ? balanced.point : std::nullopt;
}

PointConditions::Settled PointConditions::Settle(const Vec3& start, bool balanced) const {
  Vec3 point = start;
  Feet feet;
  std::vector<SurfaceFoot>& surfaceFeet = feet.onSurfaces;
  std::vector<CurveFoot>& curveFeet = feet.onCurves;
  for (const Surface& surface : surfaces) surfaceFeet.push_back(FootOn(surface, point));
  for (const Curve& curve : curves) curveFeet.push_back(FootOn(curve, point));
  // Each round's feet, with the point and the feet that they were sought from. Newton's method
  // that cannot converge may come back to a point that it has been at, exactly, and go round the
  // same points again and again until it gives up: the feet of each are then taken from the
  // round that first found them, as they would be found again. Among free-form faces the feet
  // are nearly all that a round costs; closed forms are worked out afresh, for less than the
  // lookup.
  struct Round {
    Vec3 point;
    Feet from, found;
  };
  std::vector<Round> rounds;
  const bool remembers =
      std::ranges::any_of(surfaces, [](const Surface& surface) { return !surface.IsAnalytic(); }) ||
      std::ranges::any_of(curves, [](const Curve& curve) { return !curve.IsAnalytic(); });
  const auto seenBefore = [&](const Vec3& at) -> const Feet* {
    if (!remembers) return nullptr;
    const auto round = std::ranges::find_if(rounds, [&](const Round& earlier) {
      return AreSame(earlier.point, at) && HaveSameStarts(earlier.from, feet);
    });
    return round == rounds.end() ? nullptr : &round->found;
  };

  const auto missAt = [&] {
    double miss = 0;
    for (const SurfaceFoot& foot : surfaceFeet)
      miss = std::max(miss, Distance(foot.position, point));
    for (const CurveFoot& foot : curveFeet) miss = std::max(miss, Distance(foot.position, point));
    return miss;
  };
  Stall stall(tolerance);
  stall.Note(missAt());
  std::vector<Row> rows;
  for (int round = 0; round < kMaxSteps; ++round) {
    rows.clear();
    for (const SurfaceFoot& foot : surfaceFeet) rows.push_back({foot.normal, -foot.distance});
    for (std::size_t i = 0; i < curves.size(); ++i) {
      const Vec3 tangent = curves[i].Tangent(curveFeet[i].parameter), side = Perpendicular(tangent);
      for (const Vec3& normal : {side, Cross(tangent, side)}) {
        rows.push_back({normal, Dot(curveFeet[i].position - point, normal)});
      }
    }
    if (rows.empty()) break;
    const Vec3 step =
        StepFor(rows, 8 * std::numeric_limits<double>::epsilon() * Length(point), balanced);
    if (step == Vec3{}) break;
    point += step;
    if (!(Length(point) < kUnboundedReach)) return {};
    if (const Feet* found = seenBefore(point)) {
      feet = *found;
    } else {
      if (remembers) rounds.push_back({point, feet, {}});
      for (std::size_t i = 0; i < surfaces.size(); ++i) {
        surfaceFeet[i] = surfaces[i].ProjectFrom(point, surfaceFeet[i].uv);
      }
      for (std::size_t i = 0; i < curves.size(); ++i) {
        curveFeet[i] = curves[i].ProjectFrom(point, curveFeet[i].parameter);
      }
      if (remembers) rounds.back().found = feet;
    }
    if (Length(step) < kConverged || stall.Note(missAt())) break;
  }
  return {.point = point, .miss = missAt()};
}

std::vector<Vec3> PointConditions::SolveAll(const Vec3& start,
                                            const std::function<void()>& beforeEach) const {
  std::vector<Vec3> points;
  if (IsLinear()) return points;
  for (const Arc& arc : Carriers(*this)) {
    for (const Surface& surface : surfaces) {
      const CurveSurfaceIntersection meeting = Intersect(arc, surface);
      if (!meeting.overlaps.empty()) continue;
      for (const CurveSurfaceHit& hit : meeting.hits) {
        if (beforeEach) beforeEach();
        if (const std::optional<Vec3> point = SolveFrom(hit.position)) points.push_back(*point);
      }
      break;
    }
  }
  std::ranges::stable_sort(points, {}, [&](const Vec3& point) { return Distance(point, start); });
  return points;
}

std::optional<Vec3> PointConditions::SolveNear(const Vec3& start,
                                               const std::function<void()>& beforeEach) const {
  if (const std::optional<Vec3> point = SolveFrom(start)) return point;
  const std::vector<Vec3> points = SolveAll(start, beforeEach);
  return points.empty() ? std::nullopt : std::optional(points.front());
}

}  // namespace gyx
