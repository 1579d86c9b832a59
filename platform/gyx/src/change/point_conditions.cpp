#include "change/point_conditions.h"

#include <algorithm>
#include <array>
#include <cmath>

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
// A way adds nothing once the normals, all told, have so little of it.
constexpr double kDependent = 1e-6;
constexpr double kConverged = 1e-4 * kLinearTolerance;

// The point must rise by so much along the normal, a unit vector, and may miss that by `room`.
struct Row {
  Vec3 normal;
  double rise = 0;
  double room = kLinearTolerance;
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
Vec3 PivotedStep(std::vector<Row> rows, double noise, bool balanced) {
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
      row = {Reject(row.normal, direction), row.rise - move * Dot(row.normal, direction), row.room};
    }
  }
  return step;
}

// The ways in which the normals, all told, hold the point: the eigenvectors of the sum of their
// squares whose eigenvalues are not all but nothing. Worked out by Jacobi's rotations, they turn
// smoothly with the normals, unlike any order in which the normals are taken one by one.
std::vector<Vec3> HeldWays(const std::vector<Row>& rows) {
  double m[3][3] = {};
  for (const Row& row : rows) {
    const double n[3] = {row.normal.x, row.normal.y, row.normal.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] += n[i] * n[j];
  }
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    if (off <= 1e-36 * (m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2])) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (m[p][q] == 0) continue;
        const double theta = (m[q][q] - m[p][p]) / (2 * m[p][q]);
        const double t = std::copysign(1.0, theta) / (std::abs(theta) + std::hypot(theta, 1.0));
        const double c = 1 / std::hypot(t, 1.0), sn = t * c;
        for (int k = 0; k < 3; ++k) {
          const double kp = m[k][p], kq = m[k][q];
          m[k][p] = c * kp - sn * kq;
          m[k][q] = sn * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = m[p][k], qk = m[q][k];
          m[p][k] = c * pk - sn * qk;
          m[q][k] = sn * pk + c * qk;
        }
        for (int k = 0; k < 3; ++k) {
          const double kp = v[k][p], kq = v[k][q];
          v[k][p] = c * kp - sn * kq;
          v[k][q] = sn * kp + c * kq;
        }
      }
    }
  }
  std::vector<Vec3> ways;
  for (int i = 0; i < 3; ++i) {
    if (m[i][i] > kDependent * kDependent) ways.push_back({v[0][i], v[1][i], v[2][i]});
  }
  return ways;
}

// The determinant of the rows `at` of `a`, each of `size` numbers.
double Determinant(const std::vector<std::array<double, 3>>& a, const std::array<int, 3>& at,
                   int size) {
  const auto& r0 = a[at[0]];
  if (size == 1) return r0[0];
  const auto& r1 = a[at[1]];
  if (size == 2) return r0[0] * r1[1] - r0[1] * r1[0];
  const auto& r2 = a[at[2]];
  return r0[0] * (r1[1] * r2[2] - r1[2] * r2[1]) - r0[1] * (r1[0] * r2[2] - r1[2] * r2[0]) +
         r0[2] * (r1[0] * r2[1] - r1[1] * r2[0]);
}

// Solves the square system of the rows `at` of `a` for the right-hand sides `b` by Cramer's rule.
std::array<double, 3> Solve(const std::vector<std::array<double, 3>>& a,
                            const std::array<double, 3>& b, const std::array<int, 3>& at,
                            int size) {
  const double whole = Determinant(a, at, size);
  std::array<double, 3> x{};
  for (int column = 0; column < size; ++column) {
    std::vector<std::array<double, 3>> replaced;
    for (int i = 0; i < size; ++i) {
      std::array<double, 3> row = a[at[i]];
      row[column] = b[i];
      replaced.push_back(row);
    }
    x[column] = Determinant(replaced, {0, 1, 2}, size) / whole;
  }
  return x;
}

// The step that leaves the largest miss, each a share of its row's room, as small as it can be,
// moving only in the ways that the normals hold. The least such miss is met on as many rows as
// there are ways, and one more: each such set of rows is tried, and of the steps that do best the
// shortest is taken. Rows that are all but parallel are so met midway between, each by its room,
// and whichever of them comes first has no say.
Vec3 SpreadStep(const std::vector<Row>& rows, double noise) {
  const std::vector<Vec3> ways = HeldWays(rows);
  const int size = static_cast<int>(ways.size());
  if (size == 0) return {};
  std::vector<std::array<double, 3>> a;
  std::vector<double> b;
  for (const Row& row : rows) {
    std::array<double, 3> along{};
    for (int k = 0; k < size; ++k) along[k] = Dot(row.normal, ways[k]) / row.room;
    a.push_back(along);
    b.push_back(row.rise / row.room);
  }
  const int count = static_cast<int>(rows.size());
  const auto worst = [&](const std::array<double, 3>& x) {
    double most = 0;
    for (int i = 0; i < count; ++i) {
      double at = -b[i];
      for (int k = 0; k < size; ++k) at += a[i][k] * x[k];
      most = std::max(most, std::abs(at));
    }
    return most;
  };
  const auto stepOf = [&](const std::array<double, 3>& x) {
    Vec3 step;
    for (int k = 0; k < size; ++k) step += x[k] * ways[k];
    return step;
  };

  double best = kInfinity;
  Vec3 chosen;
  const auto offer = [&](const std::array<double, 3>& x) {
    const double miss = worst(x);
    const Vec3 step = stepOf(x);
    // Steps that do as well within the last bits are told apart by their length alone.
    const double level = 1e-9 * miss + 1e-12;
    if (best == kInfinity || miss < best - level ||
        (miss <= best + level && Length(step) < Length(chosen))) {
      chosen = step;
      best = std::min(best, miss);
    }
  };
  std::array<int, 4> at{};
  const std::function<void(int, int)> pick = [&](int from, int depth) {
    if (depth == std::min(size + 1, count)) {
      if (depth == size) {
        // As many rows as ways: they are met exactly.
        const std::array<int, 3> square{at[0], at[1], at[2]};
        if (std::abs(Determinant(a, square, size)) > 0)
          offer(Solve(a, {b[at[0]], b[at[1]], b[at[2]]}, square, size));
        return;
      }
      // One more row than ways: the weights that sum the rows to nothing tell how each is missed.
      std::array<double, 4> weight{};
      double total = 0, sum = 0;
      int steadiest = 0;
      for (int left = 0; left <= size; ++left) {
        std::array<int, 3> others{};
        for (int i = 0, o = 0; i <= size; ++i)
          if (i != left) others[o++] = at[i];
        weight[left] = ((left % 2) ? -1 : 1) * Determinant(a, others, size);
        total += std::abs(weight[left]);
        sum += weight[left] * b[at[left]];
        if (std::abs(weight[left]) > std::abs(weight[steadiest])) steadiest = left;
      }
      if (total == 0) return;
      const double miss = std::abs(sum) / total;
      std::array<int, 3> square{};
      std::array<double, 3> rhs{};
      for (int i = 0, o = 0; i <= size; ++i) {
        if (i == steadiest) continue;
        square[o] = at[i];
        rhs[o++] = b[at[i]] - std::copysign(1.0, weight[i]) * std::copysign(1.0, sum) * miss;
      }
      offer(Solve(a, rhs, square, size));
      return;
    }
    for (int i = from; i < count; ++i) {
      at[depth] = i;
      pick(i + 1, depth + 1);
    }
  };
  pick(0, 0);
  return Length(chosen) <= noise ? Vec3{} : chosen;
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

// How near the condition in place `i` of its kind is to be met: within its own room where it has
// one, else within the conditions' tolerance, and never nearer than half the linear tolerance.
double RoomOf(const PointConditions& conditions, const std::vector<double>& rooms, std::size_t i) {
  return std::max(kLinearTolerance / 2, i < rooms.size() ? rooms[i] : conditions.tolerance);
}

// The rows of one round of a settle from the point and its feet: one along each surface's normal,
// two across each curve and, where `withCrossings`, one across each crossing.
void RowsOf(const PointConditions& conditions, const Feet& feet, const Vec3& point,
            bool withCrossings, std::vector<Row>& rows) {
  rows.clear();
  for (std::size_t i = 0; i < conditions.surfaces.size(); ++i) {
    const SurfaceFoot& foot = feet.onSurfaces[i];
    rows.push_back({foot.normal, -foot.distance, RoomOf(conditions, conditions.surfaceRooms, i)});
  }
  for (std::size_t i = 0; i < conditions.curves.size(); ++i) {
    const CurveFoot& foot = feet.onCurves[i];
    const Vec3 tangent = conditions.curves[i].Tangent(foot.parameter),
               side = Perpendicular(tangent);
    for (const Vec3& normal : {side, Cross(tangent, side)}) {
      rows.push_back({normal, Dot(foot.position - point, normal),
                      RoomOf(conditions, conditions.curveRooms, i)});
    }
  }
  if (!withCrossings) return;
  // Off two crossing surfaces by `e` and `f`, the point is off their crossing, across it, by
  // (e - f) / (2 sin(a / 2)) where they meet at the angle a.
  for (const PointConditions::Crossing& crossing : conditions.crossings) {
    const SurfaceFoot &first = feet.onSurfaces.at(crossing.first),
                      &second = feet.onSurfaces.at(crossing.second);
    const Vec3 across = first.normal - second.normal;
    const double size = Length(across);
    if (size < kDependent) continue;
    rows.push_back({across / size, (second.distance - first.distance) / size,
                    std::max(kLinearTolerance / 2, crossing.room)});
  }
}

// Whether each condition is met within its own room, and each crossing's edge ends within the
// room of the corner. A vertex whose faces are missed by `miss` is widened to twice that, and an
// edge then reaches it from as far.
bool IsWithinRooms(const PointConditions& conditions, const Feet& feet, double miss) {
  for (std::size_t i = 0; i < conditions.surfaces.size(); ++i) {
    if (!(std::abs(feet.onSurfaces[i].distance) <= RoomOf(conditions, conditions.surfaceRooms, i)))
      return false;
  }
  for (std::size_t i = 0; i < conditions.curves.size(); ++i) {
    if (!(feet.onCurves[i].distance <= RoomOf(conditions, conditions.curveRooms, i))) return false;
  }
  for (const PointConditions::Crossing& crossing : conditions.crossings) {
    const double room = std::max(crossing.room, 2 * miss);
    const SurfaceFoot &first = feet.onSurfaces.at(crossing.first),
                      &second = feet.onSurfaces.at(crossing.second);
    const double size = Length(first.normal - second.normal);
    if (!(size < kDependent || std::abs(first.distance - second.distance) <= size * room))
      return false;
  }
  return true;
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

void PointConditions::Add(const Surface& surface, double room) {
  surfaceRooms.resize(surfaces.size(), tolerance);
  surfaces.push_back(surface);
  surfaceRooms.push_back(room);
}

void PointConditions::Add(const Curve& curve, double room) {
  curveRooms.resize(curves.size(), tolerance);
  curves.push_back(curve);
  curveRooms.push_back(room);
}

void PointConditions::DropCurves(const std::function<bool(const Curve&)>& drop) {
  curveRooms.resize(curves.size(), tolerance);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < curves.size(); ++i) {
    if (drop(curves[i])) continue;
    curves[kept] = curves[i];
    curveRooms[kept++] = curveRooms[i];
  }
  curves.resize(kept);
  curveRooms.resize(kept);
}

std::optional<Vec3> PointConditions::SolveFrom(const Vec3& start) const {
  const Settled first = Settle(start, Steps::kInTurn);
  if (first.miss <= tolerance && (first.withinRooms || !HasRooms())) return first.point;
  // Met one by one, the conditions that come first, which may turn on the last bits of their
  // normals, are met exactly and the rest take all that is left. Where that leaves one outside its
  // own room, what cannot be met is spread by the rooms instead.
  if (HasRooms() && first.point && first.miss <= tolerance) {
    const Settled spread = Settle(start, Steps::kSpread);
    if (spread.point && spread.withinRooms && spread.miss <= tolerance) return spread.point;
  }
  if (first.miss <= tolerance) return first.point;
  // Conditions that are all but parallel, such as faces of one surface written a little apart, may
  // hold a point only between them: met one at a time, the first is met exactly and the last is
  // left off by all that parts them. Within twice the tolerance, a point midway may hold them all.
  if (!first.point || first.miss > 2 * tolerance) return std::nullopt;
  const Settled balanced = Settle(start, Steps::kBalanced);
  return balanced.miss <= tolerance ? balanced.point : std::nullopt;
}

PointConditions::Settled PointConditions::Settle(const Vec3& start, Steps steps) const {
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
    // Only a spread takes the crossings' rows: they follow from the surfaces' own, and met in turn
    // would change no more than which rows come first.
    RowsOf(*this, feet, point, steps == Steps::kSpread, rows);
    if (rows.empty()) break;
    const double noise = 8 * std::numeric_limits<double>::epsilon() * Length(point);
    const Vec3 step = steps == Steps::kSpread ? SpreadStep(rows, noise)
                                              : PivotedStep(rows, noise, steps == Steps::kBalanced);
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
  const double miss = missAt();
  return {.point = point, .miss = miss, .withinRooms = IsWithinRooms(*this, feet, miss)};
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
