// Each step goes along the tangent and settles back onto both surfaces, in the plane square to the
// step. The cross product of the normals may change only by a fraction of itself in one step. That
// one rule shortens the steps in tight bends, and also where another branch comes close, so that
// the walk never jumps across.

#include "geom/marching.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "corvane/geom/intersect.h"
#include "corvane/geom/work.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

constexpr double kMaxTurn = 0.2;  // Radians in one step.
constexpr double kMaxCrossingChange = 0.35;
constexpr double kShortestStep = kLinearTolerance;
constexpr size_t kFewStations = 128;  // Several turns of a plain loop.
constexpr size_t kMaxStations = 20000;

// Newton's method within the plane through `guess` with the given normal. Where the surfaces touch
// it would only amplify noise, and the guess stands.
Station Settle(const Surface& first, const Surface& second, const Vec3& guess, const Vec3& normal,
               const std::array<UV, 2>& starts) {
  constexpr int kMaxSteps = 12;
  Station station{guess,
                  {first.ProjectFrom(guess, starts[0]), second.ProjectFrom(guess, starts[1])}};
  auto& [position, feet, tangent] = station;
  for (int round = 0; round < kMaxSteps; ++round) {
    const Vec3 rises{-feet[0].distance, -feet[1].distance, 0};
    if (Length(rises) <= 2 * kEpsilon * Length(position)) break;
    const std::optional<Vec3> step =
        SolveRows(feet[0].normal, feet[1].normal, normal, rises, kTouchingSine / 10);
    if (!step) break;
    position += *step;
    feet = {first.ProjectFrom(position, feet[0].uv), second.ProjectFrom(position, feet[1].uv)};
    if (Length(*step) < kLinearTolerance / 100) break;
  }
  tangent = Unit(station.Crossing());
  if (Dot(tangent, normal) < 0) tangent = -tangent;
  return station;
}

bool IsOnBoth(const Station& station) {
  return std::ranges::all_of(station.feet, [&](const SurfaceFoot& foot) {
    return AreCoincident(foot.position, station.position, kLinearTolerance / 10);
  });
}

// On the tangent plane at a border of a surface, but past that border.
bool IsPastBorder(const Station& station) {
  return !IsOnBoth(station) && std::ranges::all_of(station.feet, [](const SurfaceFoot& foot) {
    return std::abs(foot.distance) <= kLinearTolerance;
  });
}

// Where the normals give no tangent, that of the circle which leaves the neighbour along its own.
Vec3 TangentAcrossChord(const Station& station, const Station& neighbour) {
  const Vec3 chord = Unit(station.position - neighbour.position);
  return Unit(2 * Dot(neighbour.tangent, chord) * chord - neighbour.tangent);
}

void Arrive(Station target, Walk& walk) {
  Station& last = walk.stations.back();
  const Vec3 chord = Unit(target.position - last.position), crossing = Unit(target.Crossing());
  const bool regular = !target.IsTouching() && AreParallel(crossing, chord, 2 * kMaxTurn);
  target.tangent =
      regular ? SignOf(Dot(crossing, chord) > 0) * crossing : TangentAcrossChord(target, last);
  walk.stations.push_back(target);
  walk.arrived = true;
}

// The surfaces are about to touch. The sine between them falls linearly, which tells where.
Station TouchingPointAhead(const Station& before, Station last) {
  const double from = Length(before.Crossing()), to = Length(last.Crossing());
  last.position += to / (from - to) * Distance(before.position, last.position) * last.tangent;
  return last;
}

// A walk that misses its target on a closed curve would go round for ever. It is caught passing
// this station again, which moves up whenever the walk has doubled in length.
const Station& LandmarkOf(const std::vector<Station>& stations) {
  return stations[std::bit_floor(stations.size()) - 1];
}

}  // namespace

std::optional<Station> Marcher::StationNear(const Vec3& point) const {
  const auto stationAt = [&](const Vec3& position) {
    return Station{position, {surfaces_[0].Project(position), surfaces_[1].Project(position)}};
  };
  const Station given = stationAt(point);
  const auto holds = [&](const SurfaceFoot& foot) { return AreCoincident(foot.position, point); };
  if (given.IsTouching() && std::ranges::all_of(given.feet, holds)) return given;
  const std::optional<Vec3> solved = SolvePoint(surfaces_, point);
  return solved ? std::optional(stationAt(*solved)) : std::nullopt;
}

std::optional<Station> Marcher::StationAt(const Vec3& point) const {
  const Station station{point, {surfaces_[0].Project(point), surfaces_[1].Project(point)}};
  return IsOnBoth(station) ? std::optional(station) : std::nullopt;
}

std::optional<Station> Marcher::StepFrom(const Station& from, double length) const {
  const Station next = Settle(surfaces_[0], surfaces_[1], from.position + length * from.tangent,
                              from.tangent, {from.feet[0].uv, from.feet[1].uv});
  return IsFinite(next.position) ? std::optional(next) : std::nullopt;
}

bool Marcher::IsSafeStep(const Station& from, const Station& to, double length) const {
  if (from.IsTouching())
    return !to.IsTouching() && Distance(from.position, to.position) < 2 * length;
  return Angle(from.tangent, to.tangent) <= kMaxTurn &&
         Angle(from.tangent, to.position - from.position) <= kMaxTurn &&
         Distance(from.Crossing(), to.Crossing()) <= kMaxCrossingChange * Length(from.Crossing());
}

bool Marcher::Reaches(const Station& from, const Station& target, double step) const {
  const Vec3 ahead = target.position - from.position;
  const double along = Dot(ahead, from.tangent), aside = Angle(ahead, from.tangent);
  if (along <= kShortestStep || from.IsTouching()) return false;
  // Steps only ever cover a fraction of the way to a touching point.
  if (target.IsTouching()) return along <= 6 * step && aside <= kMaxTurn / 8;
  if (along > 1.3 * step || aside > kMaxTurn) return false;
  const std::optional<Station> there = StepFrom(from, along);
  return there && IsSafeStep(from, *there, along) &&
         AreCoincident(there->position, target.position,
                       10 * kLinearTolerance / Length(target.Crossing()));
}

std::optional<Station> Marcher::LastBeforeBorder(const Station& from, double length) const {
  std::optional<Station> last;
  for (Interval bracket{0, length}; bracket.Length() > kLinearTolerance / 100;) {
    const std::optional<Station> station = StepFrom(from, bracket.Middle());
    const bool inside = station && IsOnBoth(*station);
    if (inside && bracket.Middle() > kShortestStep) last = station;
    (inside ? bracket.low : bracket.high) = bracket.Middle();
  }
  return last;
}

double Marcher::FirstStep(const Station& start, const Box3& limits) const {
  double size = std::min(limits.Diagonal(), LongestStep());
  for (int i : {0, 1}) {
    for (double curvature : surfaces_[i].Curvatures(start.feet[i].uv).values) {
      if (curvature != 0) size = std::min(size, 1 / std::abs(curvature));
    }
  }
  return std::max(size * (start.IsTouching() ? kMaxTurn / 16 : kMaxTurn / 2), 16 * kShortestStep);
}

// Planes, cylinders and cones hold no surprises, however far a step goes along them.
double Marcher::LongestStep() const {
  double longest = kInfinity;
  for (const Surface& surface : surfaces_) {
    if (surface.Kind() > SurfaceKind::kCone) longest = std::min(longest, FeatureSize(surface));
  }
  return longest;
}

Walk Marcher::March(Station start, const Vec3& heading, const Station& target,
                    const Box3& limits) const {
  const Vec3 crossing = Unit(start.Crossing());
  start.tangent = start.IsTouching() ? Unit(Reject(heading, start.feet[0].normal))
                                     : SignOf(Dot(crossing, heading) >= 0) * crossing;
  Walk walk{{start}};
  std::vector<Station>& stations = walk.stations;
  const double longest = LongestStep();
  double step = FirstStep(start, limits);
  const double toTarget = Distance(start.position, target.position);
  if (start.IsTouching() && toTarget > kShortestStep) step = std::min(step, toTarget / 2);

  while (stations.size() < kMaxStations && limits.Contains(stations.back().position)) {
    const Station here = stations.back();
    // The apex of a cone is never stepped on: the steps close in on it until none is left.
    const bool stuck = step < kShortestStep;
    if (Reaches(here, target, step) ||
        (stuck && stations.size() > 1 &&
         AreCoincident(here.position, target.position, 100 * kShortestStep))) {
      if (AreCoincident(here.position, target.position)) stations.pop_back();
      Arrive(target, walk);
      break;
    }
    if (stuck) break;
    if (stations.size() > kFewStations && Reaches(here, LandmarkOf(stations), step)) break;

    const std::optional<Station> next = StepFrom(here, step);
    if (next && IsPastBorder(*next) && IsSafeStep(here, *next, step)) {
      if (const std::optional<Station> last = LastBeforeBorder(here, step))
        stations.push_back(*last);
      break;
    }
    if (!next || !IsOnBoth(*next) || !IsSafeStep(here, *next, step)) {
      step /= 2;
      continue;
    }
    if (here.IsTouching()) stations.back().tangent = TangentAcrossChord(here, *next);
    stations.push_back(next->IsTouching() ? TouchingPointAhead(here, *next) : *next);
    if (next->IsTouching()) break;
    if (Angle(here.tangent, next->tangent) < 0.6 * kMaxTurn) step = std::min(1.5 * step, longest);
  }
  return walk;
}

Curve Marcher::CurveThrough(std::span<const Station> stations, bool periodic) const {
  IntersectionCurve curve{surfaces_[0], surfaces_[1], {}, periodic};
  double length = 0;
  for (size_t i = 0; i < stations.size(); ++i) {
    const Station& station = stations[i];
    if (i > 0) {
      // The length of the circular arc, to second order.
      const double turn = Angle(stations[i - 1].tangent, station.tangent);
      length += Distance(stations[i - 1].position, station.position) * (1 + turn * turn / 24);
    }
    curve.guide.push_back(
        {length, station.position, station.tangent, {station.feet[0].uv, station.feet[1].uv}});
  }
  return curve;
}

// ---- Evaluation ----

namespace {

using GuidePoint = IntersectionCurve::GuidePoint;

// The cubic that has the positions and tangents of two guide points.
CurvePoint GuideBetween(const GuidePoint& a, const GuidePoint& b, double t) {
  const double width = b.parameter - a.parameter, s = t - a.parameter;
  const Vec3 slope = (b.position - a.position) / width;
  const Vec3 square = (3 * slope - 2 * a.tangent - b.tangent) / width;
  const Vec3 cube = (a.tangent + b.tangent - 2 * slope) / (width * width);
  return {a.position + s * (a.tangent + s * (square + s * cube)),
          a.tangent + s * (2 * square + 3 * s * cube), 2 * square + 6 * s * cube};
}

// Along the chord of the piece from `a` to `b`, where the guide is at `t` against `point`.
double LevelAlongChord(const GuidePoint& a, const GuidePoint& b, double t, const Vec3& point) {
  return Dot(GuideBetween(a, b, t).position - point, b.position - a.position);
}

thread_local std::uint64_t intersectionPoints = 0;
constinit thread_local std::uint64_t intersectionPointLimit = kNoWorkLimit;

// Where the surfaces all but touch, a point this near both is as near their crossing as their
// evaluation tells: settled again, it moves across the crossing by that distance over the sine
// between them, which is noise. An end of a curve that lies so, where a walk arrived on a point
// that it was given, stays there unless settling moves it by no more than a sliver of the
// tolerance.
bool IsFlatEnd(const IntersectionCurve& curve, const GuidePoint& end, const Station& settled) {
  constexpr double kFlatCrossing = 1e-3;  // The sine.
  constexpr double kNearBoth = 1e-3 * kLinearTolerance;
  constexpr double kSliver = 0.1 * kLinearTolerance;
  if (AreCoincident(settled.position, end.position, kSliver)) return false;
  const Station station{end.position,
                        {curve.first.ProjectFrom(end.position, end.feet[0]),
                         curve.second.ProjectFrom(end.position, end.feet[1])}};
  return Length(station.Crossing()) < kFlatCrossing &&
         std::ranges::all_of(station.feet, [](const SurfaceFoot& foot) {
           return std::abs(foot.distance) <= kNearBoth;
         });
}

}  // namespace

std::optional<double> ParameterAbreast(const IntersectionCurve& curve, size_t piece,
                                       const Vec3& point) {
  if (curve.guide.size() < 2 || piece > curve.guide.size() - 2) return std::nullopt;
  const GuidePoint &a = curve.guide[piece], &b = curve.guide[piece + 1];
  const auto level = [&](double t) { return LevelAlongChord(a, b, t, point); };
  const double low = level(a.parameter), high = level(b.parameter);
  if (!(low <= 0 && high >= 0)) return std::nullopt;
  return FindRoot(level, a.parameter, b.parameter, low, high);
}

std::uint64_t IntersectionCurvePointsEvaluated() { return intersectionPoints; }

void CountIntersectionCurvePointsTakenAgain(std::uint64_t count) {
  intersectionPoints += count;
  if (intersectionPoints > intersectionPointLimit) [[unlikely]]
    throw WorkSpent();
}

std::uint64_t LimitIntersectionCurvePoints(std::uint64_t limit) {
  return std::exchange(intersectionPointLimit, limit);
}

namespace {

// The curve's point is level with the guide's, along the chord of their piece. Differentiating that
// condition and the two of lying on the surfaces gives the derivatives.
CurvePoint SettleOnCurve(const IntersectionCurve& curve, double t, Side side, bool withSecond) {
  const std::vector<GuidePoint>& guide = curve.guide;
  const double low = guide.front().parameter;
  if (curve.periodic) t = WrapFrom(t, low, guide.back().parameter - low);
  const auto after = std::partition_point(guide.begin() + 1, guide.end() - 1, [&](const auto& p) {
    return p.parameter < t || (p.parameter == t && side == Side::kAbove);
  });
  const GuidePoint &a = after[-1], &b = *after;
  CurvePoint point = GuideBetween(a, b, t);
  const Vec3 chord = Unit(b.position - a.position);
  const Station station = Settle(curve.first, curve.second, point.position, chord,
                                 (t - a.parameter < b.parameter - t ? a : b).feet);
  const bool isEnd = !curve.periodic && (t == low || t == guide.back().parameter);
  if (isEnd && IsFlatEnd(curve, t == low ? guide.front() : guide.back(), station)) return point;
  point.position = station.position;
  if (station.IsTouching()) return point;

  point.first = Dot(point.first, chord) / Dot(station.tangent, chord) * station.tangent;
  if (!withSecond) return point;
  const auto& [first, second] = station.feet;
  const double speedSquared = SquaredLength(point.first);
  const Vec3 bends{speedSquared * curve.first.Curvatures(first.uv).Along(station.tangent),
                   speedSquared * curve.second.Curvatures(second.uv).Along(station.tangent),
                   Dot(point.second, chord)};
  point.second = SolveRows(first.normal, second.normal, chord, bends, 10 * kTouchingSine)
                     .value_or(point.second);
  return point;
}

// Whether a point is being settled on this thread: the outermost is charged for the points of other
// curves that those within it evaluate too, once.
thread_local bool settling = false;

// Marks a point as being settled for as long as it lives, however the settling ends.
struct Settling {
  Settling() { settling = true; }
  ~Settling() { settling = false; }
  Settling(const Settling&) = delete;
  Settling& operator=(const Settling&) = delete;
};

CurvePoint EvaluateAnew(const IntersectionCurve& curve, double t, Side side, bool withSecond) {
  if (++intersectionPoints > intersectionPointLimit) [[unlikely]]
    throw WorkSpent();
  if (settling) return SettleOnCurve(curve, t, side, withSecond);
  const std::uint64_t before = CurvePointsEvaluated();
  CurvePoint point;
  {
    const Settling mark;
    point = SettleOnCurve(curve, t, side, withSecond);
  }
  // Each point is charged what its own settling did, so that a point kept and taken again costs
  // what it cost when it was made.
  const std::uint64_t alongCurves = CurvePointsEvaluated() - before;
  intersectionPoints +=
      (alongCurves + kCurvePointsPerIntersectionPoint - 1) / kCurvePointsPerIntersectionPoint;
  if (intersectionPoints > intersectionPointLimit) [[unlikely]]
    throw WorkSpent();
  return point;
}

}  // namespace

CurvePoint EvaluateIntersection(const IntersectionCurve& curve, Curve::KeptPoints& kept, double t,
                                Side side, bool withSecond) {
  // A point settled within the settling of another is charged to that one, so it is not kept; nor
  // is one at no number, which no order could find again.
  if (settling || !std::isfinite(t)) return EvaluateAnew(curve, t, side, withSecond);
  const std::tuple key{t, side, withSecond};
  {
    std::unique_lock lock(kept.mutex);
    if (const auto found = kept.points.find(key); found != kept.points.end()) {
      const Curve::KeptPoints::Kept again = found->second;
      lock.unlock();
      CountWorkTakenAgain(again.cost);
      return again.point;
    }
  }
  const CountedWork before = CountedWorkSoFar();
  const CurvePoint point = EvaluateAnew(curve, t, side, withSecond);
  const CountedWork cost = CountedWorkSince(before);
  const std::lock_guard lock(kept.mutex);
  if (kept.points.size() < Curve::KeptPoints::kMostKeptPoints) {
    kept.points.emplace(key, Curve::KeptPoints::Kept{point, cost});
  }
  return point;
}

}  // namespace corvane
