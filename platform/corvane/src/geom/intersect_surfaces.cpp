// Intersections of surfaces that have no closed form.
//
// Branches are found where iso-curves of one surface cross the other: a grid of them, and those
// through the stationary points of the distance, which catch the loops that are too small for it.

#include <algorithm>
#include <deque>

#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "geom/marching.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/surface_pairs.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

// How far a given point may be from the branch that it names.
constexpr double kOnBranch = 100 * kLinearTolerance;

Box3 Everywhere() { return Box3::Around({}, kUnboundedReach); }

// How far an iso-curve lies in another surface, one way from a point of it.
struct Stretch {
  double length = 0;   // Of parameter.
  bool parts = false;  // It ends where the curve leaves the other surface within its border.
};

// Whether the foot of `point` on a free-form surface is held at the border of its range.
bool IsPastBorder(const Surface& surface, const Vec3& point) {
  const UV uv = surface.Project(point).uv, periods = surface.Periods();
  const UVBox range = surface.Range();
  for (int i : {0, 1}) {
    const double slack = 1e-9 * std::max(1.0, range[i].Length());
    if (periods[i] == 0 && !range[i].Contains(uv[i], -slack)) return true;
  }
  return false;
}

// Whether the point is plainly off a free-form surface: clear of the box of the control points of
// each of its patches, which hold it, by twice the tolerance, so that no foot rounded onto the
// surface can come within the tolerance of it. False where that is not known.
bool IsPlainlyOff(const Surface& surface, const Vec3& point) {
  if (!surface.As<BSurface>()) return false;
  const std::vector<Box3>& patches = surface.Charted().patches;
  const Box3 near = Box3::Around(point, 2 * kLinearTolerance);
  return !patches.empty() &&
         std::ranges::none_of(patches, [&](const Box3& box) { return box.Overlaps(near); });
}

// The stretch of `curve` from parameter `t` on the side of `sign` that lies in `other`, up to
// `limit`, of which `shown` is known to. Where the rest up to the limit does not lie there, its end
// is halved down to within the tolerance of where the curve leaves. A line's limit lies at the end
// of space, so most halves end far past the surface: each that ends plainly off it is turned down
// for a few products, as `LiesOn` would turn it down at that end, which would project it there.
Stretch StretchOn(const Curve& curve, double t, double sign, double shown, double limit,
                  const Surface& other) {
  const auto between = [&](double from, double to) {
    const double a = t + sign * from, b = t + sign * to;
    return Interval{std::min(a, b), std::max(a, b)};
  };
  const auto liesOn = [&](double from, double to) {
    return !IsPlainlyOff(other, curve.Position(t + sign * to)) &&
           LiesOn(curve, between(from, to), other);
  };
  double good = std::min(shown, limit), bad = limit;
  if (liesOn(good, limit)) return {limit, false};
  while (curve.Length(between(good, bad)) > kLinearTolerance) {
    const double middle = (good + bad) / 2;
    (liesOn(good, middle) ? good : bad) = middle;
  }
  return {good, !IsPastBorder(other, curve.Position(t + sign * bad))};
}

// The stretch of an iso-arc through parameter `t` that lies in `other`, of which `ahead` and
// `behind` of `t` are known to. An analytic curve that lies in an analytic surface over any
// stretch lies in it all along, and so does one that runs in a free-form surface as far as its
// border both ways: their arc is the whole. Otherwise it is cut to where it parts from `other`.
Arc SharedStretch(const Arc& whole, double t, double ahead, double behind, const Surface& other) {
  if (other.IsAnalytic()) return whole;
  const Curve& curve = whole.curve;
  const double period = curve.Period();
  const double forwards = period > 0 ? period : whole.range.high - t;
  const double backwards = period > 0 ? period : t - whole.range.low;
  const Stretch high = StretchOn(curve, t, 1, ahead, forwards, other);
  const Stretch low = StretchOn(curve, t, -1, behind, backwards, other);
  if (period > 0 ? high.length + low.length >= period : !high.parts && !low.parts) return whole;
  return {curve, {t - low.length, t + high.length}};
}

// An analytic iso-curve of one surface, over the stretch through a point that lies in the other.
struct SharedIsoCurve {
  Arc arc;
  bool whole = false;  // The arc is the iso-curve's over the whole of its surface.
};

// The iso-curves of either surface through `point` that are analytic and lie in both near it.
std::vector<SharedIsoCurve> SharedIsoCurves(const Surface& a, const Surface& b, const Vec3& point) {
  std::vector<SharedIsoCurve> shared;
  for (const auto& [surface, other] : {std::tie(a, b), std::tie(b, a)}) {
    const UV uv = surface.Project(point).uv;
    for (int fixed : {0, 1}) {
      const std::optional<Curve> curve = IsoCurve(surface, fixed, uv[fixed]);
      if (!curve || !curve->IsAnalytic()) continue;
      const double t = curve->Project(point).parameter;
      const double reach = curve->As<Line>() ? std::min(FeatureSize(other), 1.0) : kPi / 8;
      // Either side will do: the point may be at the border of the other surface.
      const double ahead = LiesOn(*curve, {t, t + reach}, other) ? reach : 0;
      const double behind = ahead == 0 && LiesOn(*curve, {t - reach, t}, other) ? reach : 0;
      if (ahead == 0 && behind == 0) continue;
      const Arc whole = *IsoArc(surface, fixed, uv[fixed], surface.Range());
      const Arc arc = SharedStretch(whole, t, ahead, behind, other);
      shared.push_back({arc, arc.range == whole.range});
    }
  }
  return shared;
}

// The curve along which a tube rolls on the other surface, if it does.
std::optional<Curve> RollingContact(const Surface& a, const Surface& b) {
  for (const auto& [surface, other] : {std::tie(a, b), std::tie(b, a)}) {
    const std::optional<Tube> tube = TubeOf(surface);
    if (!tube || tube->spine.As<Line>()) continue;
    const Interval range = tube->spine.Range();
    const double height = other.SignedDistance(tube->spine.Position(range.Middle()));
    const std::optional<Surface> path = other.Offset(std::copysign(tube->radius, height));
    if (path && LiesOn(tube->spine, range, *path)) return Contact(tube->spine, other);
  }
  return std::nullopt;
}

// Whether the point is within `reach` of the arc. The nearest point of a marched curve is sought
// along the whole of it, and every point tried there is settled onto both surfaces, which on a pipe
// is a search along its spine: each of the dozens of places where a grid curve crosses a branch
// already found would cost thousands of spline points. Each piece of a marched curve lies within
// its chord of the stations at its ends, so a point further than twice the longest chord from all
// of them is not near the curve. A point that lies on it is the point of the curve settled level
// with it on a piece beside the nearest station, which one point shows; failing that, the foot
// followed from the nearest station shows it for a few points. Any point of the arc within reach
// shows that its foot is, so each answer is the one the whole search would give.
bool Reaches(const Arc& arc, const Vec3& point, double reach) {
  if (const auto* marched = arc.curve.As<IntersectionCurve>(); marched && !marched->guide.empty()) {
    const auto& stations = marched->guide;
    double longest = 0;
    for (size_t i = 1; i < stations.size(); ++i) {
      longest = std::max(longest, Distance(stations[i - 1].position, stations[i].position));
    }
    const auto nearest = std::ranges::min_element(
        stations, {}, [&](const auto& station) { return Distance(station.position, point); });
    if (Distance(nearest->position, point) > reach + 2 * longest) return false;
    const auto isOnArc = [&](double t) {
      return arc.curve.Period() > 0 ? arc.range.Length() >= arc.curve.Period()
                                    : arc.range.Contains(t);
    };
    const size_t at = nearest - stations.begin();
    for (const size_t piece : {at - 1, at}) {
      if (piece >= stations.size()) continue;  // Before the first station.
      const std::optional<double> t = ParameterAbreast(*marched, piece, point);
      if (t && isOnArc(*t) && Distance(arc.curve.Position(*t), point) <= reach) return true;
    }
    const CurveFoot foot = arc.curve.ProjectFrom(point, nearest->parameter);
    if (isOnArc(foot.parameter) && foot.distance <= reach) return true;
  }
  return arc.Project(point).distance <= reach;
}

class BranchFinder {
 public:
  BranchFinder(const Surface& a, const Surface& b, const Box3& region)
      : a_(a),
        b_(b),
        marcher_(a, b),
        region_(region),
        limits_(region.IsEmpty() ? Everywhere() : region.Inflated(region.Diagonal() / 4)) {}

  SurfaceIntersection Run() {
    if (const std::optional<Curve> contact = RollingContact(a_, b_)) {
      result_.branches.push_back({Arc::Whole(*contact), true});
    }
    SeedFrom(a_, b_);
    SeedFrom(b_, a_);
    for (const Vec3& point : touching_) {
      if (!IsKnown(point, kTouchingReach)) AddTouching(point);
    }
    return std::move(result_);
  }

 private:
  static constexpr int kGridCurves = 8;
  // A tangency is placed only to about the square root of the accuracy of its distances.
  static constexpr double kTouchingReach = 1e3 * kOnBranch;

  void SeedFrom(const Surface& surface, const Surface& other) {
    if (surface.As<Plane>()) return;
    const UVBox box = RangeWithin(surface, region_);
    std::vector<Arc> arcs = IsoGrid(surface, box, kGridCurves);
    for (const Vec3& point : StationaryPoints(surface, box, other)) {
      if (other.Contains(point)) touching_.push_back(point);
      const UV uv = surface.Project(point).uv;
      for (int fixed : {0, 1}) {
        if (const auto arc = IsoArc(surface, fixed, uv[fixed], box)) arcs.push_back(*arc);
      }
    }
    for (const Arc& arc : arcs) {
      for (const CurveSurfaceHit& hit : Intersect(arc, other).hits) FollowFrom(hit.position);
    }
  }

  bool IsKnown(const Vec3& point, double reach) const {
    return std::ranges::any_of(
               result_.branches,
               [&](const auto& branch) { return Reaches(branch.arc, point, reach); }) ||
           std::ranges::any_of(result_.points,
                               [&](const Vec3& p) { return AreCoincident(p, point, reach); });
  }

  void AddTouching(const Vec3& point) {
    if (!limits_.Contains(point)) return;
    // The surfaces touch all along the stretch of a shared iso-curve, and part where it ends.
    const std::vector<SharedIsoCurve> shared = SharedIsoCurves(a_, b_, point);
    if (shared.empty()) return result_.points.push_back(point);
    result_.branches.push_back({shared.front().arc, true});
  }

  void FollowFrom(const Vec3& seed) {
    const std::optional<Station> start = marcher_.StationNear(seed);
    if (!start || !limits_.Contains(start->position)) return;
    if (start->IsTouching()) return touching_.push_back(start->position);
    if (IsKnown(start->position, kOnBranch)) return;
    // An iso-curve that lies in the other surface only part of the way is where their crossing
    // runs straight for a while: the march follows it there and on past.
    const std::vector<SharedIsoCurve> shared = SharedIsoCurves(a_, b_, start->position);
    if (const auto whole = std::ranges::find_if(shared, &SharedIsoCurve::whole);
        whole != shared.end()) {
      return result_.branches.push_back({whole->arc});
    }

    const Walk forwards = marcher_.March(*start, start->Crossing(), *start, limits_);
    std::vector<Station> stations;
    if (!forwards.arrived) {
      stations = marcher_.March(*start, -start->Crossing(), *start, limits_).stations;
      std::ranges::reverse(stations);
      stations.pop_back();
      for (Station& station : stations) station.tangent = -station.tangent;
    }
    stations.insert(stations.end(), forwards.stations.begin(), forwards.stations.end());
    if (stations.size() < 2) return;
    result_.branches.push_back({Arc::Whole(marcher_.CurveThrough(stations, forwards.arrived))});
  }

  const Surface& a_;
  const Surface& b_;
  Marcher marcher_;
  Box3 region_;
  Box3 limits_;
  std::vector<Vec3> touching_;
  SurfaceIntersection result_;
};

// A change feels its way by trying the same surfaces again and again, each time from scratch, and a
// free-form intersection is dear: the latest are kept. The same numbers give the same answer, and
// a kept answer is charged the work that made it, so that a bounded search gives up where it would
// have, whatever an earlier search, even one rolled back, left here.
class RecentIntersections {
 public:
  static const SurfaceIntersection* Find(const Surface& a, const Surface& b, const Box3& region) {
    for (const Entry& entry : Entries()) {
      if (entry.region.low == region.low && entry.region.high == region.high && entry.a == a &&
          entry.b == b) {
        CountWorkTakenAgain(entry.cost);
        return &entry.result;
      }
    }
    return nullptr;
  }

  static void Keep(const Surface& a, const Surface& b, const Box3& region,
                   const SurfaceIntersection& result, const CountedWork& cost) {
    constexpr size_t kKept = 64;
    std::deque<Entry>& entries = Entries();
    if (entries.size() == kKept) entries.pop_back();
    entries.push_front({a, b, region, result, cost});
  }

 private:
  struct Entry {
    Surface a;
    Surface b;
    Box3 region;
    SurfaceIntersection result;
    CountedWork cost;  // What finding it counted.
  };

  static std::deque<Entry>& Entries() {
    thread_local std::deque<Entry> entries;
    return entries;
  }
};

// Of the curves through both points, the one that leaves most nearly along `direction`.
std::optional<Arc> ChooseBetween(const std::vector<Arc>& candidates, const Vec3& start,
                                 const Vec3& direction, const std::optional<Vec3>& end) {
  std::optional<Curve> best;
  double bestAlignment = 0;
  for (const Arc& candidate : candidates) {
    const Curve& curve = candidate.curve;
    const CurveFoot foot = curve.Project(start);
    if (foot.distance > kOnBranch) continue;
    if (end ? curve.Project(*end).distance > kOnBranch : curve.Period() == 0) continue;
    const double alignment = Dot(curve.Tangent(foot.parameter), direction);
    if (best && std::abs(alignment) <= bestAlignment) continue;
    best = alignment < 0 ? Reversed(curve) : curve;
    bestAlignment = std::abs(alignment);
  }
  if (!best) return std::nullopt;
  const Interval range = RangeBetween(*best, start, end.value_or(start));
  return range.Length() > 0 ? std::optional(Arc{*best, range}) : std::nullopt;
}

// The stretch from `from` to `to`, walked from `to`: where the surfaces all but touch at `from`,
// the way that their normals give is no guide to the branch, and a walk that sets out there may
// lose it, though one that arrives there, with room to spare as the crossing flattens, does not.
// The walk back is taken only if it arrives leaving `from` on the side of `direction`.
std::optional<Arc> WalkBack(const Marcher& marcher, const Station& from, const Vec3& direction,
                            const Station& to) {
  const Vec3 chord = from.position - to.position, crossing = to.Crossing();
  const double towards = Dot(crossing, chord) >= 0 ? 1 : -1;
  for (const double sign : {towards, -towards}) {
    Walk walk = marcher.March(to, sign * crossing, from, Everywhere());
    if (!walk.arrived) continue;
    std::ranges::reverse(walk.stations);
    for (Station& station : walk.stations) station.tangent = -station.tangent;
    if (Dot(walk.stations.front().tangent, direction) <= 0) continue;
    return Arc::Whole(marcher.CurveThrough(walk.stations, false));
  }
  return std::nullopt;
}

}  // namespace

SurfaceIntersection Intersect(const Surface& a, const Surface& b, const Box3& region) {
  if (std::optional<SurfaceIntersection> closed = IntersectInClosedForm(a, b)) return *closed;
  if (AreCoincident(a, b)) return {.coincident = true};
  if (const SurfaceIntersection* known = RecentIntersections::Find(a, b, region)) return *known;
  const CountedWork before = CountedWorkSoFar();
  SurfaceIntersection found = BranchFinder(a, b, region).Run();
  RecentIntersections::Keep(a, b, region, found, CountedWorkSince(before));
  return found;
}

std::optional<Arc> IntersectBetween(const Surface& a, const Surface& b, const Vec3& start,
                                    const Vec3& direction, const std::optional<Vec3>& end) {
  if (const std::optional<SurfaceIntersection> closed = IntersectInClosedForm(a, b)) {
    std::vector<Arc> candidates;
    for (const IntersectionBranch& branch : closed->branches) candidates.push_back(branch.arc);
    return ChooseBetween(candidates, start, direction, end);
  }
  // An iso-curve is found to lie in the other surface over a short reach only, where it may run
  // along their crossing or just touch it: it is the crossing only if it reaches the end, and only
  // as far as it lies in both.
  std::vector<Arc> shared;
  for (const auto& [arc, whole] : SharedIsoCurves(a, b, start)) {
    if (whole || (end && arc.Project(*end).distance <= kOnBranch)) shared.push_back(arc);
  }
  if (auto chosen = ChooseBetween(shared, start, direction, end)) {
    if (!end || AreCoincident(chosen->At(1), *end)) return chosen;
  }

  const Marcher marcher(a, b);
  const std::optional<Station> from = marcher.StationNear(start);
  const std::optional<Station> to = end ? marcher.StationNear(*end) : from;
  if (!from || !to) return std::nullopt;
  if (from->IsTouching()) {
    if (const std::optional<Curve> contact = RollingContact(a, b)) {
      return ChooseBetween({Arc::Whole(*contact)}, start, direction, end);
    }
  }
  const Walk walk = marcher.March(*from, direction, *to, Everywhere());
  const bool periodic = AreCoincident(from->position, to->position) && !from->IsTouching();
  if (walk.arrived) return Arc::Whole(marcher.CurveThrough(walk.stations, periodic));
  if (periodic || !end) return std::nullopt;
  return WalkBack(marcher, marcher.StationAt(start).value_or(*from), direction, *to);
}

std::optional<Curve> FollowIntersection(const Surface& a, const Surface& b,
                                        std::span<const Vec3> points, bool periodic) {
  const Marcher marcher(a, b);
  std::vector<Station> waypoints;
  for (const Vec3& point : points) {
    const std::optional<Station> station = marcher.StationNear(point);
    if (!station) return std::nullopt;
    if (waypoints.empty() ||
        !AreCoincident(waypoints.back().position, station->position, kOnBranch)) {
      waypoints.push_back(*station);
    }
  }
  if (waypoints.size() < 2) return std::nullopt;
  if (periodic) {
    if (AreCoincident(waypoints.back().position, waypoints[0].position, kOnBranch)) {
      waypoints.pop_back();
    }
    waypoints.push_back(waypoints[0]);
  }

  std::vector<Station> stations;
  for (size_t i = 1; i < waypoints.size(); ++i) {
    const Vec3 &from = waypoints[i - 1].position, chord = waypoints[i].position - from;
    const Walk walk =
        marcher.March(waypoints[i - 1], chord, waypoints[i], Box3::Around(from, 4 * Length(chord)));
    if (!walk.arrived) return std::nullopt;
    stations.insert(stations.end(), walk.stations.begin() + (i > 1), walk.stations.end());
  }
  return marcher.CurveThrough(stations, periodic);
}

}  // namespace corvane
