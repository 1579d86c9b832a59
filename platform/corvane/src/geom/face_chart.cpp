// Inside this file a place in parameter space is (x, y). That is (u, v) or (v, u), chosen so that
// poles lie at the ends of y.

#include "geom/face_chart.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <type_traits>

#include "corvane/geom/face_checks.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/work_limits.h"

namespace corvane {
namespace {

struct Place {
  double x = 0;
  double y = 0;
};

struct Extents {
  Interval x = Interval::Empty();
  Interval y = Interval::Empty();

  void Add(const Place& place) {
    x.Add(place.x);
    y.Add(place.y);
  }
};

// A place on a track, and how fast it moves on along the track's count of nodes.
struct Motion {
  Place place;
  Place rate;
};

// A motion found once and taken again, and the work that finding it was counted as.
struct KnownMotion {
  Motion motion;
  CountedWork work;
};

// A stretch of boundary, in the direction of its loop.
struct Track {
  struct Node {
    double t = 0;
    Place place;
  };
  const Curve* curve = nullptr;  // Null for one that is straight in the chart.
  std::vector<Node> nodes;
  // The motions at the nodes of a curved track, as far as they have been asked for.
  mutable std::vector<KnownMotion> atNodes;

  static Track Straight(const Place& from, const Place& to) {
    return {nullptr, {{0, from}, {1, to}}};
  }
  const Place& Start() const { return nodes.front().place; }
  const Place& End() const { return nodes.back().place; }
};

// The part of a trim between the poles that it passes.
struct Leg {
  const Trim* trim = nullptr;
  double from = 0;
  double to = 0;
  bool startsAtPole = false;
  bool endsAtPole = false;
};

struct ChartLoop {
  std::vector<Track> tracks;  // Each starts where the last one ends.
  int windingX = 0;           // Counted as if the face lay to the left, like `area`.
  int windingY = 0;
  double area = 0;
  // Where `area` is only roughly measured, how far it may be from the measure of the rule, times
  // the margin that a sign taken from it must stand clear by.
  bool rough = false;
  double doubt = 0;
  bool hasSeam = false;
  int gapAfter = -1;  // As in `FaceOutline::Loop`.

  bool Winds() const { return windingX != 0 || windingY != 0; }
};

// A straight track that no edge stands behind, and how often it counts.
struct Closure {
  Track track;
  double weight = 1;
};

bool HasSeam(const TrimLoop& loop) {
  std::vector<int> edges;
  for (const Trim& trim : loop.trims) {
    if (trim.edge != 0) edges.push_back(trim.edge);
  }
  std::ranges::sort(edges);
  return std::ranges::adjacent_find(edges) != edges.end();
}

// Whether both parameters change at a constant rate along the curve.
bool IsStraightInChart(const Surface& surface, const Curve& curve) {
  constexpr double kAligned = 1e-9;
  const Frame* frame = FrameOf(surface);
  if (!frame) return false;
  if (curve.As<Line>()) return surface.Kind() <= SurfaceKind::kCone;
  const Circle* circle = curve.As<Circle>();
  if (!circle || surface.As<Plane>()) return false;
  const Vec3 offset = circle->frame.origin - frame->origin;
  if (AreParallel(circle->frame.axis, frame->axis, kAligned)) return true;
  return surface.Kind() >= SurfaceKind::kSphere &&
         ArePerpendicular(circle->frame.axis, frame->axis, kAligned) &&
         std::abs(Dot(offset, circle->frame.axis)) <= kAligned * circle->radius;
}

// A pipe is much the cheaper to integrate round its spine than along it, and a spline across its
// fewer knots.
int CostlierParameter(const Surface& surface) {
  const BSurface* spline = surface.As<BSurface>();
  return spline ? spline->v.Count() > spline->u.Count() : surface.As<PipeSurface>() != nullptr;
}

// A trim's tolerance bounds the distance from any of its points to the surface; a search that
// stops farther off than this many times that has stopped short of the foot.
constexpr double kStrayReach = 100;

// How far clear of its error a rough area must be for its sign to be taken.
constexpr double kClearOfError = 100;

// The area under a track by a rougher measure than the rule's, and a bound on how far it may be
// from that.
struct RoughArea {
  double amount = 0;
  double error = 0;
};

// A track of so many pieces along a free-form surface has each one short, and needs it taken in
// no smaller panels.
constexpr int kManyPanels = 64;
constexpr int kManySplinePieces = 16;

struct Quadrature {
  std::vector<double> breaks;  // Of a spline, whose pieces are smooth enough to be one panel each.
  std::span<const GaussNode> rule = kGauss8;
};

Quadrature QuadratureFor(const Surface& surface, int parameter) {
  if (surface.IsAnalytic() && IsStraight(surface, parameter)) return {.rule = kGauss3};
  const BSurface* spline = surface.As<BSurface>();
  if (!spline) return {};
  std::vector<double> breaks = KnotVector(parameter == 0 ? spline->u : spline->v).Breaks();
  if (std::ssize(breaks) <= kManySplinePieces) return {};
  return {std::move(breaks), kGauss3};
}

// A foot's place as a search found it, and the work that finding it was counted as.
struct FoundPlace {
  Place place;
  CountedWork work;
};

// Where the feet of a trim's points change how a border holds them: the last point held as at the
// start of a step and the first held otherwise, each with its foot where the search found one.
struct BorderPassage {
  double at;
  double past;
  std::optional<FoundPlace> atFoot;
  std::optional<FoundPlace> pastFoot;
};

class Chart {
 public:
  Chart(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops);

  FaceOutline Outline() const;
  // `density` gives a value with += and a product by a number: Moments, or a pair of them.
  template <class Sample>
  auto Integral(const Sample& density) const;

 private:
  Place ToPlace(const UV& uv) const { return {uv[x_], uv[1 - x_]}; }
  UV ToUV(const Place& p) const { return x_ == 0 ? UV{p.x, p.y} : UV{p.y, p.x}; }
  std::optional<int> HeldAt(const UV& uv, const SurfacePoint& foot, const Vec3& gap) const;
  BorderPassage BorderCrossing(const Curve& curve, double from, const Place& start, double to,
                               const Place& end) const;
  Motion MotionAt(const Curve& curve, double t, const Place& near) const;
  Motion MotionAlong(const Track& track, double index) const;
  Motion MotionAtNode(const Track& track, int node) const;

  std::vector<Leg> LegsOf(const TrimLoop& loop) const;
  Track StraightTrack(const Leg& leg) const;
  Track CurvedTrack(const Leg& leg) const;
  void ExtendTrack(Track& track, const Trim& trim, double t, int halvings) const;
  void AddBorderCrossings(Track& track, double from, const Place& start, double to,
                          const Place& end) const;
  void Follow(const Trim& trim, const Vec3& point, const SurfaceFoot& foot) const;
  Place Join(const Leg& before, const Leg& after, const Place& start, ChartLoop& loop) const;
  bool Meet(const Leg& before, const Leg& after, const Place& end, const Place& start) const;
  ChartLoop ChartOf(const TrimLoop& loop) const;
  void MeasureAndClose();
  bool Close();

  double AreaUnder(const Track& track, std::span<const Motion> middles = {}) const;
  RoughArea RoughAreaUnder(const Track& track, std::vector<Motion>& middles) const;
  std::vector<double> PanelsAlong(const Track& track, int parts) const;
  template <class Sample>
  auto IntegralUnder(const Track& track, const Sample& density) const;
  template <class Sample>
  auto IntegrateAlong(const SplineLine& line, std::span<const double> panels,
                      std::span<const GaussNode> rule, double end, const Sample& at) const;
  Extents ExtentsOf(const ChartLoop& loop) const;
  Extents FaceExtents() const;
  bool Encloses(bool highPole) const { return enclosedPoles_[highPole]; }

  const Surface& surface_;
  std::vector<Pole> poles_;
  int x_ = 0;  // Which parameter is x.
  double orientation_ = 1;
  Place period_;
  Extents range_;
  Place base_;  // Integrals in y start from here.
  std::vector<ChartLoop> loops_;
  std::vector<Closure> closures_;
  std::array<bool, 2> enclosedPoles_{};
  bool bounded_ = false;
  // Found while the tracks are laid.
  mutable std::optional<LostTrack> lost_;
  // By panel across the strips of B-surface lines, what the control points weigh at its places.
  mutable std::map<std::pair<double, double>, std::vector<SplineLine::Shares>> lineShares_;
};

Chart::Chart(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops)
    : surface_(surface), poles_(PolesOf(surface)) {
  x_ = poles_.empty() ? CostlierParameter(surface) : 1 - poles_[0].fixed;
  std::erase_if(poles_, [&](const Pole& pole) { return pole.fixed == x_; });
  orientation_ = SignOf(sense == (x_ == 0));
  period_ = ToPlace(surface.Periods());
  const UVBox range = surface.Range();
  range_ = {range[x_], range[1 - x_]};

  for (const TrimLoop& loop : loops) loops_.push_back(ChartOf(loop));
  const auto first = std::ranges::find_if(loops_, [](const auto& l) { return !l.tracks.empty(); });
  base_ = first != loops_.end() ? first->tracks[0].Start() : Place{range_.x.low, range_.y.low};
  // Near a pole of a free-form surface a projection can put x anywhere, which matters nothing if
  // the integrals in y start there: the strips that end near it are then all but empty.
  if (!surface.IsAnalytic() && poles_.size() == 1) base_.y = poles_[0].value;
  MeasureAndClose();
}

// ---- Following the loops ----

// How fast the foot of a point moves when the point moves at `rate`. A point off the surface, as a
// tolerant edge is, drives its foot faster or slower than one on it as the surface bends away from
// or towards it: the foot keeps the gap along the normal.
UV FootRate(const SurfacePoint& foot, const Vec3& gap, const Vec3& rate) {
  const double uu = Dot(foot.du, foot.du) - Dot(gap, foot.duu);
  const double uv = Dot(foot.du, foot.dv) - Dot(gap, foot.duv);
  const double vv = Dot(foot.dv, foot.dv) - Dot(gap, foot.dvv);
  const double determinant = uu * vv - uv * uv;
  if (!(determinant > kAngularTolerance * (uu * uu + vv * vv))) {
    return ResolveAlong(foot.du, foot.dv, rate);
  }
  const double p = Dot(foot.du, rate), q = Dot(foot.dv, rate);
  return {(p * vv - q * uv) / determinant, (q * uu - p * uv) / determinant};
}

// Beyond the border of a free-form surface the foot stays on the border, and moves along it only:
// it keeps the gap square to the border's tangent.
UV FootRateOnBorder(const SurfacePoint& foot, const Vec3& gap, const Vec3& rate, int held) {
  const Vec3& along = held == 0 ? foot.dv : foot.du;
  const double stiffness = Dot(along, along) - Dot(gap, held == 0 ? foot.dvv : foot.duu);
  const double rateAlong =
      stiffness > kAngularTolerance * Dot(along, along) ? Dot(along, rate) / stiffness : 0;
  return held == 0 ? UV{0, rateAlong} : UV{rateAlong, 0};
}

// Where a trim's feet come to a border of the surface's range or leave it, the boundary turns
// sharply, which no quadrature over a piece across it sees: the piece ends there. The passage's
// `past` is the first parameter found beyond that place, whose feet are held otherwise; where none
// is, both ends are at `to`.
BorderPassage Chart::BorderCrossing(const Curve& curve, double from, const Place& start, double to,
                                    const Place& end) const {
  constexpr int kHalvings = 40;
  // Only a foot this near a border, as a share of the range, is looked at more closely.
  constexpr double kNearBorder = 1e-6;
  if (surface_.IsAnalytic()) return {to, to};
  const auto heldAt = [&](double t, const Place& place) -> std::optional<int> {
    const auto near = [&](double value, const Interval& range, double period) {
      return period == 0 &&
             std::min(value - range.low, range.high - value) <= kNearBorder * range.Length();
    };
    if (!near(place.x, range_.x, period_.x) && !near(place.y, range_.y, period_.y)) {
      return std::nullopt;
    }
    const UV uv = ToUV(place);
    const SurfacePoint foot = TangentsAt(surface_, uv);
    return HeldAt(uv, foot, curve.Position(t) - foot.position);
  };
  const std::optional<int> before = heldAt(from, start);
  if (before == heldAt(to, end)) return {to, to};
  BorderPassage passage{from, to};
  for (int i = 0; i < kHalvings; ++i) {
    const double middle = (passage.at + passage.past) / 2;
    const CountedWork counted = CountedWorkSoFar();
    const Place place = ToPlace(surface_.ProjectFrom(curve.Position(middle), ToUV(start)).uv);
    const bool same = heldAt(middle, place) == before;
    (same ? passage.at : passage.past) = middle;
    (same ? passage.atFoot : passage.pastFoot) = {place, CountedWorkSince(counted)};
  }
  return passage;
}

// The parameter, if any, that the foot of a point is held at by a border of the surface's range:
// the foot lies on the border, as near as a foot can be placed, and the gap leans out across it,
// as it cannot at a foot inside.
std::optional<int> Chart::HeldAt(const UV& uv, const SurfacePoint& foot, const Vec3& gap) const {
  constexpr double kReach = 1e-3 * kLinearTolerance;
  if (surface_.IsAnalytic()) return std::nullopt;
  for (int i : {0, 1}) {
    const Interval& range = i == x_ ? range_.x : range_.y;
    const double period = i == x_ ? period_.x : period_.y;
    if (period > 0) continue;
    const Vec3& across = i == 0 ? foot.du : foot.dv;
    const double speed = Length(across);
    for (const double border : {range.low, range.high}) {
      const double out = SignOf(border == range.high) * Dot(gap, across);
      if (std::abs(uv[i] - border) * speed <= kReach && out > kReach * speed) return i;
    }
  }
  return std::nullopt;
}

Motion Chart::MotionAt(const Curve& curve, double t, const Place& near) const {
  const std::vector<Vec3> point = curve.Derivatives(t, 1);
  const auto [foot, there] = ProjectFromAndEvaluate(surface_, point[0], ToUV(near));
  const Vec3 gap = point[0] - there.position;
  const std::optional<int> held = HeldAt(foot.uv, there, gap);
  return {ToPlace(foot.uv), ToPlace(held ? FootRateOnBorder(there, gap, point[1], *held)
                                         : FootRate(there, gap, point[1]))};
}

// `index` counts nodes, and the rate is by it.
Motion Chart::MotionAlong(const Track& track, double index) const {
  const size_t piece = std::min(static_cast<size_t>(index), track.nodes.size() - 2);
  const auto& [t0, from] = track.nodes[piece];
  const auto& [t1, to] = track.nodes[piece + 1];
  const double s = index - piece;
  const Place between{std::lerp(from.x, to.x, s), std::lerp(from.y, to.y, s)};
  if (!track.curve) return {between, {to.x - from.x, to.y - from.y}};
  const Motion motion = MotionAt(*track.curve, std::lerp(t0, t1, s), between);
  return {motion.place, {motion.rate.x * (t1 - t0), motion.rate.y * (t1 - t0)}};
}

std::vector<Leg> Chart::LegsOf(const TrimLoop& loop) const {
  std::vector<Leg> legs;
  for (const Trim& trim : loop.trims) {
    const Interval& range = trim.arc.range;
    const double reach = 10 * trim.tolerance;
    Leg leg{&trim, trim.forward ? range.low : range.high, trim.forward ? range.high : range.low};
    std::vector<double> cuts;
    for (const Pole& pole : poles_) {
      const bool atStart = AreCoincident(trim.Start(), pole.position, reach);
      const bool atEnd = AreCoincident(trim.End(), pole.position, reach);
      leg.startsAtPole |= atStart;
      leg.endsAtPole |= atEnd;
      if (atStart || atEnd) continue;
      const CurveFoot foot = trim.arc.Project(pole.position);
      if (foot.distance <= reach) cuts.push_back(foot.parameter);
    }
    std::ranges::sort(cuts, {}, [&](double t) { return std::abs(t - leg.from); });
    for (double t : cuts) {
      if (t == leg.from) continue;
      legs.push_back({&trim, leg.from, t, leg.startsAtPole, true});
      leg.from = t;
      leg.startsAtPole = true;
    }
    legs.push_back(leg);
  }
  return legs;
}

// From the middle, which unlike the ends cannot be at a pole.
Track Chart::StraightTrack(const Leg& leg) const {
  const double half = (leg.to - leg.from) / 2;
  const auto [middle, rate] = MotionAt(leg.trim->arc.curve, leg.from + half, base_);
  return Track::Straight({middle.x - half * rate.x, middle.y - half * rate.y},
                         {middle.x + half * rate.x, middle.y + half * rate.y});
}

// A foot that lies farther from its point than a trim may be from the surface is no foot but where
// a search stopped short, and the track laid through it runs elsewhere than its trim.
void Chart::Follow(const Trim& trim, const Vec3& point, const SurfaceFoot& foot) const {
  if (!lost_ && !AreCoincident(foot.position, point, kStrayReach * trim.tolerance)) {
    lost_ = LostTrack{trim.edge, point};
  }
}

// Adds the node at `t`, and more before it wherever the step might be mistaken by a period.
void Chart::ExtendTrack(Track& track, const Trim& trim, double t, int halvings) const {
  const double tolerance = trim.tolerance;
  const auto [last, from] = track.nodes.back();
  const Vec3 point = track.curve->Position(t);
  const SurfaceFoot foot = surface_.ProjectFrom(point, ToUV(from));
  const Place to = ToPlace(foot.uv);
  const auto leaps = [](double step, double period) {
    return period > 0 && std::abs(step) > period / 8;
  };
  constexpr int kHalvingsWhenLost = 4;
  const bool lost = !surface_.IsAnalytic() && !AreCoincident(foot.position, point, 100 * tolerance);
  if (lost) halvings = std::min(halvings, kHalvingsWhenLost);
  if (halvings > 0 &&
      (lost || leaps(to.x - from.x, period_.x) || leaps(to.y - from.y, period_.y))) {
    ExtendTrack(track, trim, (last + t) / 2, halvings - 1);
    return ExtendTrack(track, trim, t, halvings - 1);
  }
  Follow(trim, point, foot);
  AddBorderCrossings(track, last, from, t, to);
  track.nodes.push_back({t, to});
}

// Feet may leave one border and come to another within a step, as a trim does that runs along one
// side of a free-form surface and on past its corner: each change ends a piece.
void Chart::AddBorderCrossings(Track& track, double from, const Place& start, double to,
                               const Place& end) const {
  // A border in each parameter, and one more change for a trim that goes back.
  constexpr int kMostCrossings = 3;
  const Curve& curve = *track.curve;
  double searchFrom = from;
  Place searchStart = start;
  for (int i = 0; i < kMostCrossings; ++i) {
    const BorderPassage passage = BorderCrossing(curve, searchFrom, searchStart, to, end);
    if (passage.at == to) return;
    // The search placed both ends of the passage from the same start, unless one never moved.
    const auto footAt = [&](double t, const std::optional<FoundPlace>& found) {
      if (!found) return ToPlace(surface_.ProjectFrom(curve.Position(t), ToUV(searchStart)).uv);
      CountWorkTakenAgain(found->work);
      return found->place;
    };
    track.nodes.push_back({passage.at, footAt(passage.at, passage.atFoot)});
    searchFrom = passage.past;
    searchStart = footAt(passage.past, passage.pastFoot);
  }
}

Track Chart::CurvedTrack(const Leg& leg) const {
  constexpr int kMaxHalvings = 30;
  constexpr int kLeastPieces = 4;
  // At a pole x means nothing, so the track stops this share of its length short of it.
  constexpr double kShortOfPole = 1e-6;
  const Curve& curve = leg.trim->arc.curve;
  const double gap = kShortOfPole * (leg.to - leg.from);
  const double from = leg.from + (leg.startsAtPole ? gap : 0);
  const double to = leg.to - (leg.endsAtPole ? gap : 0);
  const Interval range{std::min(from, to), std::max(from, to)};
  std::vector<double> spans = curve.Spans(range);
  if (spans.size() == 2) spans = EvenSteps(range, kLeastPieces);
  if (from > to) std::ranges::reverse(spans);

  // An end may be where a closed surface meets itself: a point further in tells which side.
  const UV inside = surface_.Project(curve.Position((spans[0] + spans[1]) / 2)).uv;
  const Vec3 start = curve.Position(from);
  const SurfaceFoot foot = surface_.ProjectFrom(start, inside);
  Follow(*leg.trim, start, foot);
  Track track{&curve, {{from, ToPlace(foot.uv)}}};
  for (double t : std::span(spans).subspan(1)) ExtendTrack(track, *leg.trim, t, kMaxHalvings);
  return track;
}

// Links the end of the loop so far to the next leg, and returns where that leg's `start` then lies.
Place Chart::Join(const Leg& before, const Leg& after, const Place& start, ChartLoop& loop) const {
  // Two edges that leave a pole together enclose nothing, unless they are one seam.
  constexpr double kTogether = 1e-5;
  const Place end = loop.tracks.back().End();
  Place next{WrapNear(start.x, end.x, period_.x), WrapNear(start.y, end.y, period_.y)};
  if (!before.endsAtPole && !after.startsAtPole) {
    if (next.x != end.x) loop.tracks.push_back(Track::Straight(end, next));
    return next;
  }
  const Pole& pole = *std::ranges::min_element(
      poles_, {}, [&](const Pole& p) { return std::abs(p.value - end.y); });
  if (period_.x > 0) {
    // With the face on its left, a boundary runs forwards along the low end and back along the
    // high.
    const double way = orientation_ * SignOf(!pole.high);
    double turn = WrapFrom(way * (start.x - end.x), -kTogether * period_.x, period_.x);
    const bool seam = before.trim != after.trim && before.trim->edge != 0 &&
                      before.trim->edge == after.trim->edge;
    if (seam && turn < kTogether * period_.x) turn += period_.x;
    next.x = end.x + way * turn;
  }
  loop.tracks.push_back(Track::Straight({end.x, pole.value}, {next.x, pole.value}));
  return next;
}

// Trims that meet in space meet in the chart, but for a period. Where a surface closes round
// without one, a loop that goes round it would be closed across the face instead, as if an edge ran
// there.
bool Chart::Meet(const Leg& before, const Leg& after, const Place& end, const Place& start) const {
  constexpr double kShares[] = {0.25, 0.5, 0.75, 1};
  if (before.endsAtPole || after.startsAtPole) return true;
  const double reach = kVertexReach * std::max(before.trim->tolerance, after.trim->tolerance);
  const Vec3 there = surface_.Position(ToUV(end));
  return std::ranges::all_of(kShares, [&](double share) {
    const Place between{std::lerp(end.x, start.x, share), std::lerp(end.y, start.y, share)};
    return AreCoincident(surface_.Position(ToUV(between)), there, reach);
  });
}

ChartLoop Chart::ChartOf(const TrimLoop& trims) const {
  const std::vector<Leg> legs = LegsOf(trims);
  ChartLoop loop;
  if (legs.empty()) return loop;
  const auto join = [&](const Leg& before, const Leg& after, const Place& start) {
    const Place end = loop.tracks.back().End(), next = Join(before, after, start, loop);
    if (loop.gapAfter < 0 && !Meet(before, after, end, next)) {
      loop.gapAfter = static_cast<int>(before.trim - trims.trims.data());
    }
    return next;
  };
  for (size_t i = 0; i < legs.size(); ++i) {
    const Leg& leg = legs[i];
    Track track =
        IsStraightInChart(surface_, leg.trim->arc.curve) ? StraightTrack(leg) : CurvedTrack(leg);
    if (i > 0) {
      const Place from = track.Start(), to = join(legs[i - 1], leg, from);
      for (Track::Node& node : track.nodes) {
        node.place = {node.place.x + (to.x - from.x), node.place.y + (to.y - from.y)};
      }
    }
    loop.tracks.push_back(std::move(track));
  }
  const Place start = loop.tracks[0].Start(), again = join(legs.back(), legs[0], start);
  const auto turns = [&](double shift, double period) {
    return period > 0 ? static_cast<int>(std::lround(orientation_ * shift / period)) : 0;
  };
  loop.windingX = turns(again.x - start.x, period_.x);
  loop.windingY = turns(again.y - start.y, period_.y);
  loop.hasSeam = HasSeam(trims);
  return loop;
}

// Of the loops' areas only signs are asked: which way each loop runs, whether the face is bounded,
// how often a torus is taken whole. A parabola through the ends and the middle of each piece of a
// curved track tells them for a third of the points of the rule of three, where each stands clear
// of what the parabolas may be off by. Otherwise the areas are measured by the rule, which takes
// the middles as found, and so counts the same points as if it had measured alone. Under a work
// limit they are measured by the rule alone, as when the limits were set.
void Chart::MeasureAndClose() {
  std::vector<std::vector<Motion>> middles;  // By track, loop by loop.
  if (!IsWorkBounded() && !lost_) {
    for (ChartLoop& loop : loops_) {
      for (const Track& track : loop.tracks) {
        const RoughArea area = RoughAreaUnder(track, middles.emplace_back());
        loop.area += orientation_ * area.amount;
        loop.doubt += kClearOfError * area.error;
        loop.rough |= track.curve != nullptr;
      }
    }
    if (Close()) return;
  }
  auto known = middles.begin();
  for (ChartLoop& loop : loops_) {
    loop.area = 0;
    loop.rough = false;
    loop.doubt = 0;
    for (const Track& track : loop.tracks) {
      const std::span<const Motion> middlesOfTrack =
          known != middles.end() ? std::span<const Motion>(*known++) : std::span<const Motion>();
      loop.area += orientation_ * AreaUnder(track, middlesOfTrack);
    }
  }
  Close();
}

// Adds what the loops leave open: the cut that a loop winding in y implies, the poles inside the
// face, and on a torus the whole surface as often as it takes to leave a positive area. Returns
// whether what it took from the loops' areas stands clear of their doubt, as it always does where
// none is rough.
bool Chart::Close() {
  closures_.clear();
  enclosedPoles_ = {};
  int windingX = 0, windingY = 0, rims = 0;
  double area = 0, doubt = 0;
  bool rough = false, clear = true;
  const auto add = [&](double from, double to, double y, double weight) {
    closures_.push_back({Track::Straight({from, y}, {to, y}), weight});
    area += weight * AreaUnder(closures_.back().track);
  };
  for (const ChartLoop& loop : loops_) {
    windingX += loop.windingX;
    windingY += loop.windingY;
    rims += loop.Winds() || loop.area > 0;
    if (loop.rough && !loop.Winds()) clear &= std::abs(loop.area) > loop.doubt;
    area += loop.area;
    doubt += loop.doubt;
    rough |= loop.rough;
    if (loop.windingY != 0) {
      add(loop.tracks[0].Start().x, base_.x, base_.y + period_.y, loop.windingY);
    }
  }
  const auto standsClear = [&](double value) { return !rough || std::abs(value) > doubt; };

  if (period_.x > 0 && period_.y > 0) {
    const double whole = period_.x * period_.y, turns = area / whole;
    clear &= !rough || std::ceil(turns - doubt / whole) == std::ceil(turns + doubt / whole);
    add(base_.x + period_.x, base_.x, base_.y + period_.y, 1 - std::ceil(turns));
  } else if (period_.x > 0) {
    if (windingX == 0) clear &= standsClear(area);
    const bool onlyHoles = windingX == 0 && area <= 0;
    for (const Pole& pole : poles_) {
      const int way = pole.high ? -1 : 1;
      if (!onlyHoles && windingX != -way) continue;
      enclosedPoles_[pole.high] = true;
      add(base_.x, base_.x + period_.x, pole.value, way);
    }
    windingX += Encloses(false) - Encloses(true);
  }
  // With both poles inside, a rim could only be that of a separate piece.
  const bool inPieces = rims > 0 && Encloses(false) && Encloses(true);
  if (windingX == 0 && windingY == 0) clear &= standsClear(area);
  bounded_ = windingX == 0 && windingY == 0 && area > 0 && !inPieces;
  return clear;
}

// ---- Integrals ----

// By the rule of three on each piece. Where the motions at the pieces' middles are known, the rule
// takes them: they were counted when they were found, as the rule would have counted them.
double Chart::AreaUnder(const Track& track, std::span<const Motion> middles) const {
  const auto motionAt = [&](double index) {
    const double piece = std::floor(index);
    if (index - piece != 0.5 || !(piece < middles.size())) return MotionAlong(track, index);
    return middles[static_cast<size_t>(piece)];
  };
  const auto strip = [&](double index) {
    const Motion motion = motionAt(index);
    return (base_.y - motion.place.y) * motion.rate.x;
  };
  if (!track.curve) return strip(0.5);
  double area = 0;
  for (size_t i = 1; i < track.nodes.size(); ++i) area += Integrate(strip, i - 1.0, i, kGauss3);
  return area;
}

// Through the ends and the middle of each piece runs a parabola, under which the area is the
// trapezoid's and two thirds of the parallelogram that the chord spans with the middle's offset
// from it. How far the track may stray from its parabola is told by what the parabola does not
// fit: the rate at the middle, which on a parabola is the chord, and the bow against the chord.
// A smooth piece strays by far less than either, where the pieces are short beside the bends.
RoughArea Chart::RoughAreaUnder(const Track& track, std::vector<Motion>& middles) const {
  // Of the strip under a piece, what the feet's places and rates may be off by.
  constexpr double kRoundOff = 1e-9;
  if (!track.curve) return {AreaUnder(track), 0};
  RoughArea area;
  for (size_t i = 1; i < track.nodes.size(); ++i) {
    const Place& from = track.nodes[i - 1].place;
    const Place& to = track.nodes[i].place;
    const Motion& motion = middles.emplace_back(MotionAlong(track, i - 0.5));
    const Place& middle = motion.place;
    const Place chord{to.x - from.x, to.y - from.y};
    const Place bow{middle.x - (from.x + to.x) / 2, middle.y - (from.y + to.y) / 2};
    const Place turn{motion.rate.x - chord.x, motion.rate.y - chord.y};
    const double height = base_.y - (from.y + to.y) / 2;
    area.amount += height * chord.x + 2.0 / 3 * (chord.y * bow.x - chord.x * bow.y);
    const double span = std::hypot(chord.x, chord.y), bowing = std::hypot(bow.x, bow.y);
    area.error += std::abs(chord.x * turn.y - chord.y * turn.x) / 4 +
                  std::abs(base_.y - middle.y) * std::abs(turn.x) +
                  bowing * std::hypot(turn.x, turn.y) +
                  (bowing > 0 ? bowing * Square(bowing) / std::max(span, bowing) : 0) +
                  kRoundOff * span * (std::abs(height) + span);
  }
  return area;
}

// At the nodes as `ExtentsOf` samples the track. Each is found once; where it is taken again, its
// work is counted again.
Motion Chart::MotionAtNode(const Track& track, int node) const {
  if (node < std::ssize(track.atNodes)) {
    CountWorkTakenAgain(track.atNodes[node].work);
    return track.atNodes[node].motion;
  }
  const int pieces = static_cast<int>(track.nodes.size()) - 1;
  const std::vector<double> samples = EvenSteps({0, 1.0 * pieces}, pieces);
  while (std::ssize(track.atNodes) <= node) {
    const CountedWork before = CountedWorkSoFar();
    const Motion motion = MotionAlong(track, samples[track.atNodes.size()]);
    track.atNodes.push_back({motion, CountedWorkSince(before)});
  }
  return track.atNodes[node].motion;
}

// Two integrals taken along the same samples, each summed as it would be alone.
struct MomentPair {
  Moments first;
  Moments second;

  MomentPair& operator+=(const MomentPair& other) {
    first += other.first;
    second += other.second;
    return *this;
  }
  friend MomentPair operator*(double s, const MomentPair& p) { return {s * p.first, s * p.second}; }
};

// As `IntegrateOver` along the line, to the last bit, where `at(y, point)` gives the value at the
// line's point at y. The panels between the samples of the surface, and the one from where the
// integrals start, recur from line to line: the shares at their places are found once for all.
template <class Sample>
auto Chart::IntegrateAlong(const SplineLine& line, std::span<const double> panels,
                           std::span<const GaussNode> rule, double end, const Sample& at) const {
  decltype(at(0.0, SurfacePoint{})) sum{};
  for (size_t i = 1; i < panels.size(); ++i) {
    const double from = panels[i - 1], to = panels[i];
    const auto place = [&](const GaussNode& node) { return from + node.place * (to - from); };
    decltype(sum) panel{};
    if (from == end || to == end) {
      for (const GaussNode& node : rule) {
        const double y = place(node);
        panel += (node.weight * (to - from)) * at(y, line.At(y));
      }
    } else {
      auto [known, isNew] = lineShares_.try_emplace({from, to});
      if (isNew) {
        for (const GaussNode& node : rule) known->second.push_back(line.SharesAt(place(node)));
      }
      for (size_t k = 0; k < rule.size(); ++k) {
        panel += (rule[k].weight * (to - from)) * at(place(rule[k]), line.At(known->second[k]));
      }
    }
    sum += panel;
  }
  return sum;
}

// The lines where the pieces of a spline surface meet, in one parameter: the density of an integral
// over the surface may bend sharply there, or jump, where knots repeat. None for other surfaces,
// which are smooth throughout.
std::vector<double> PieceBreaks(const Surface& surface, int parameter) {
  const BSurface* spline = surface.As<BSurface>();
  if (const OffsetSurface* offset = surface.As<OffsetSurface>())
    spline = offset->base.As<BSurface>();
  if (!spline) return {};
  return KnotVector(parameter == 0 ? spline->u : spline->v).Breaks();
}

// The nodes of the track, and between them the places where it crosses a line where the surface's
// pieces meet, as indices. A short rule integrates a strip well only where the surface is one
// polynomial piece across it; a track may cross many pieces between two of its nodes.
std::vector<double> Chart::PanelsAlong(const Track& track, int parts) const {
  constexpr int kMostRefinements = 4;
  // Closer than this share of a piece, two panels are one.
  constexpr double kApart = 1e-9;
  const int pieces = static_cast<int>(track.nodes.size()) - 1;
  std::vector<double> panels = EvenSteps({0, 1.0 * pieces}, parts * pieces);
  const std::array<std::vector<double>, 2> breaks = {PieceBreaks(surface_, x_),
                                                     PieceBreaks(surface_, 1 - x_)};
  const std::array<double, 2> periods = {period_.x, period_.y};
  std::vector<double> crossings;
  for (int piece = 0; piece < pieces; ++piece) {
    const Place& from = track.nodes[piece].place;
    const Place& to = track.nodes[piece + 1].place;
    for (int c = 0; c < 2; ++c) {
      if (breaks[c].size() <= 2) continue;
      const auto along = [c](const Place& p) { return c == 0 ? p.x : p.y; };
      const double start = along(from), end = along(to);
      if (start == end) continue;
      const std::vector<double> within =
          SamplesWithin(breaks[c], periods[c], {std::min(start, end), std::max(start, end)});
      for (double line : std::span(within).subspan(1, within.size() - 2)) {
        double index = piece + (line - start) / (end - start);
        for (int i = 0; i < kMostRefinements; ++i) {
          const Motion motion = MotionAlong(track, index);
          const double rate = along(motion.rate);
          if (rate == 0) break;
          index = std::clamp(index - (along(motion.place) - line) / rate, 1.0 * piece, piece + 1.0);
        }
        if (index - piece > kApart && piece + 1 - index > kApart) crossings.push_back(index);
      }
    }
  }
  if (crossings.empty()) return panels;
  panels.insert(panels.end(), crossings.begin(), crossings.end());
  std::ranges::sort(panels);
  panels.erase(
      std::ranges::unique(panels, [](double a, double b) { return b - a < kApart; }).begin(),
      panels.end());
  return panels;
}

// What an integral refines on.
double SizeOf(const Moments& m) { return m.amount; }
double SizeOf(const MomentPair& p) { return p.first.amount; }

template <class Sample>
auto Chart::IntegralUnder(const Track& track, const Sample& density) const {
  using Value = std::invoke_result_t<const Sample&, const SurfacePoint&>;
  const Quadrature quadratures[] = {QuadratureFor(surface_, 0), QuadratureFor(surface_, 1)};
  const auto ruleFor = [&](int parameter) { return quadratures[parameter].rule; };
  const auto panelsFor = [&](int parameter, const Interval& range) {
    const std::vector<double>& breaks = quadratures[parameter].breaks;
    return breaks.empty() ? surface_.Spans(parameter, range)
                          : SamplesWithin(breaks, surface_.Periods()[parameter], range);
  };
  const auto strip = [&](double index) {
    const auto [place, rate] = MotionAlong(track, index);
    const Interval heights{std::min(place.y, base_.y), std::max(place.y, base_.y)};
    if (rate.x == 0 || heights.Length() == 0) return Value{};
    const double sign = SignOf(place.y < base_.y) * rate.x;
    const std::vector<double> panels = panelsFor(1 - x_, heights);
    if (const BSurface* spline = surface_.As<BSurface>()) {
      // Every point of the strip has the same x, and shares the work across it.
      const SplineLine line(*spline, x_, place.x, heights);
      const auto at = [&](double, const SurfacePoint& p) { return density(p); };
      return sign * IntegrateAlong(line, panels, ruleFor(1 - x_), place.y, at);
    }
    if (const OffsetSurface* offset = surface_.As<OffsetSurface>()) {
      if (const BSurface* spline = offset->base.As<BSurface>()) {
        // So does the base of an offset, with the second derivatives that turn its normal.
        const SplineLine line(*spline, x_, place.x, heights, 2);
        const auto at = [&](double y, const SurfacePoint& p) {
          return density(OffsetTangents(*offset, ToUV({place.x, y}), p));
        };
        return sign * IntegrateAlong(line, panels, ruleFor(1 - x_), place.y, at);
      }
    }
    const auto at = [&](double y) { return density(TangentsAt(surface_, ToUV({place.x, y}))); };
    return sign * IntegrateOver(at, panels, ruleFor(1 - x_));
  };

  if (track.curve) {
    constexpr int kAnalyticHalvings = 6, kFreeFormHalvings = 2;
    const int pieces = static_cast<int>(track.nodes.size()) - 1;
    if (!surface_.IsAnalytic() && pieces > kManyPanels) {
      return IntegrateOver(strip, PanelsAlong(track, 1));
    }
    if (!surface_.IsAnalytic() && !surface_.As<PipeSurface>()) {
      // Halving every piece twice all but always earns its keep on a free-form face, so the strips
      // that would only tell whether it does are not spent.
      constexpr int kQuartersOfPiece = 1 << kFreeFormHalvings;
      return IntegrateOver(strip, PanelsAlong(track, kQuartersOfPiece));
    }
    const int halvings = surface_.IsAnalytic() ? kAnalyticHalvings : 0;
    return IntegrateAccurately(
        strip, EvenSteps({0, 1.0 * pieces}, pieces), [](const Value& m) { return SizeOf(m); },
        halvings);
  }
  const double from = track.Start().x, to = track.End().x;
  if (from == to) return Value{};
  std::vector<double> panels = panelsFor(x_, {std::min(from, to), std::max(from, to)});
  for (double& x : panels) x = (x - from) / (to - from);
  std::ranges::sort(panels);
  return IntegrateOver(strip, panels, ruleFor(x_));
}

template <class Sample>
auto Chart::Integral(const Sample& density) const {
  std::invoke_result_t<const Sample&, const SurfacePoint&> sum{};
  for (const ChartLoop& loop : loops_) {
    for (const Track& track : loop.tracks) sum += orientation_ * IntegralUnder(track, density);
  }
  for (const auto& [track, weight] : closures_) {
    if (weight != 0) sum += weight * IntegralUnder(track, density);
  }
  return sum;
}

// ---- Extents ----

Extents Chart::ExtentsOf(const ChartLoop& loop) const {
  Extents extents;
  for (const Track& track : loop.tracks) {
    for (const Track::Node& node : track.nodes) extents.Add(node.place);
    if (!track.curve) continue;
    const int pieces = static_cast<int>(track.nodes.size()) - 1;
    const std::vector<double> samples = EvenSteps({0, 1.0 * pieces}, pieces);
    for (double Place::*coordinate : {&Place::x, &Place::y}) {
      // A coordinate that stands still must not be searched for the roots of its noise.
      const auto rate = [&](double index) {
        const auto sample = std::ranges::lower_bound(samples, index);
        const Motion motion = sample != samples.end() && *sample == index
                                  ? MotionAtNode(track, static_cast<int>(sample - samples.begin()))
                                  : MotionAlong(track, index);
        const double value = motion.rate.*coordinate;
        return std::abs(value) < kAngularTolerance ? 0 : value;
      };
      for (double index : FindRoots(rate, samples)) {
        extents.Add(MotionAlong(track, index).place);
      }
    }
  }
  return extents;
}

// From the loop on the low side to the one on the high side, which may be a period further on.
Interval Between(const Interval& low, const Interval& high, double period) {
  if (period == 0) return {low.low, high.high};
  return {low.low, high.high + WrapFrom(high.Middle(), low.Middle(), period) - high.Middle()};
}

Extents Chart::FaceExtents() const {
  const auto at = [](double value) { return Interval{value, value}; };
  Interval bottom = at(range_.y.low), top = at(range_.y.high);
  Interval left = at(range_.x.low), right = at(range_.x.high);
  bool windsX = false, windsY = false;
  for (const ChartLoop& loop : loops_) {
    if (loop.tracks.empty() || (bounded_ && !loop.Winds() && loop.area <= 0)) continue;
    const Extents extents = ExtentsOf(loop);
    if (!loop.Winds()) return extents;
    if (loop.windingX != 0) (loop.windingX > 0 ? bottom : top) = extents.y;
    if (loop.windingY != 0) (loop.windingY < 0 ? left : right) = extents.x;
    windsX |= loop.windingX != 0;
    windsY |= loop.windingY != 0;
  }
  if (windsX == windsY) return range_;
  if (windsX) return {range_.x, Between(bottom, top, period_.y)};
  return {Between(left, right, period_.x), range_.y};
}

FaceOutline Chart::Outline() const {
  FaceOutline outline{.bounded = bounded_, .lost = lost_};
  bool hasOuter = false, hasSeam = false;
  std::array<bool, 2> winds{};
  for (const ChartLoop& loop : loops_) {
    FaceOutline::Loop& summary = outline.loops.emplace_back();
    if (loop.tracks.empty()) continue;
    summary.kind = loop.Winds()    ? LoopKind::kWinding
                   : loop.area > 0 ? LoopKind::kOuter
                                   : LoopKind::kInner;
    summary.winding[x_] = static_cast<int>(orientation_) * loop.windingX;
    summary.winding[1 - x_] = static_cast<int>(orientation_) * loop.windingY;
    summary.area = loop.area;
    summary.gapAfter = loop.gapAfter;
    hasOuter |= summary.kind == LoopKind::kOuter;
    hasSeam |= loop.hasSeam;
    for (int i : {0, 1}) winds[i] = winds[i] || summary.winding[i] != 0;
  }

  const Extents extents = FaceExtents();
  const UVBox range = surface_.Range();
  const UV periods = surface_.Periods();
  outline.box[x_] = extents.x;
  outline.box[1 - x_] = extents.y;
  for (int i : {0, 1}) {
    if (periods[i] == 0) continue;
    Interval& side = outline.box[i];
    const double slack = kLinearTolerance * periods[i];
    const bool full = side.Length() >= periods[i] - slack;
    outline.periodic[i] = winds[i] || (full && (hasSeam || !(hasOuter || winds[1 - i])));
    const double shift = WrapFrom(side.low, range[i].low - slack, periods[i]) - side.low;
    side = outline.periodic[i]
               ? range[i]
               : Interval{side.low + shift, std::min(side.high, side.low + periods[i]) + shift};
  }
  return outline;
}

// ---- Planes, which need no chart ----

// What the line from `hub` sweeps along a line or a conic, which has a closed form.
std::optional<Moments> SweptInClosedForm(const Vec3& hub, const Arc& arc, const Vec3& normal) {
  const auto triangle = [&](const Vec3& a, const Vec3& b) {
    return Determinant(normal, a - hub, b - hub) / 2 * Moments{1, (hub + a + b) / 3};
  };
  const auto& [curve, range] = arc;
  if (curve.As<Line>()) return triangle(arc.At(0), arc.At(1));
  const std::optional<Conic> conic = ConicOf(curve);
  if (!conic) return std::nullopt;
  const CurvePoint start = curve.Evaluate(range.low), end = curve.Evaluate(range.high);
  const Vec3& centre = conic->frame.origin;
  const double rate = Dot(conic->frame.axis, normal) * conic->along * conic->across / 2;
  Moments swept =
      rate * Moments{range.Length(), range.Length() * centre + (start.first - end.first) / 1.5};
  swept += triangle(start.position, centre);
  return swept += triangle(centre, end.position);
}

// The rate at which the line from `hub` sweeps along the curve.
auto SliverFrom(const Vec3& hub, const Curve& curve, const Vec3& normal) {
  return [&hub, &curve, &normal](double t) {
    const std::vector<Vec3> point = curve.Derivatives(t, 1);
    return Determinant(normal, point[0] - hub, point[1]) / 2 * Moments{1, (hub + 2 * point[0]) / 3};
  };
}

// What the line from `hub` sweeps along the arc, positive when anticlockwise about `normal`.
Moments SweptFrom(const Vec3& hub, const Arc& arc, const Vec3& normal) {
  if (const std::optional<Moments> exact = SweptInClosedForm(hub, arc, normal)) return *exact;
  constexpr int kMaxHalvings = 4;
  return IntegrateAccurately(
      SliverFrom(hub, arc.curve, normal), arc.curve.Spans(arc.range),
      [](const Moments& m) { return m.amount; }, kMaxHalvings);
}

// The rule of degree 5 on six of the eight points of the rule over a span, all but the two
// nearest its middle, as weights to take from that rule's: applied to the same eight values, it
// gives how far the two rules stand apart. The weights are the integrals of the Lagrange
// polynomials on the six points, of degree 5, which the rule of eight integrates exactly.
const std::array<double, std::size(kGauss8)>& FromTheRuleOfSix() {
  static const std::array<double, std::size(kGauss8)> weights = [] {
    constexpr size_t kSkipped[] = {3, 4};
    std::array<double, std::size(kGauss8)> difference{};
    for (size_t i = 0; i < std::size(kGauss8); ++i) difference[i] = kGauss8[i].weight;
    for (size_t i = 0; i < std::size(kGauss8); ++i) {
      if (std::ranges::find(kSkipped, i) != std::end(kSkipped)) continue;
      double weight = 0;
      for (const GaussNode& node : kGauss8) {
        double lagrange = 1;
        for (size_t j = 0; j < std::size(kGauss8); ++j) {
          if (j == i || std::ranges::find(kSkipped, j) != std::end(kSkipped)) continue;
          lagrange *= (node.place - kGauss8[j].place) / (kGauss8[i].place - kGauss8[j].place);
        }
        weight += node.weight * lagrange;
      }
      difference[i] -= weight;
    }
    return difference;
  }();
  return weights;
}

// What the line from `hub` sweeps along each span of the arc, by the rule over the whole span, as
// the first pass of `SweptFrom` measures it, and their sum. How far the rule of six points on
// the same values is from each is added to `error`: it bounds what the rule of eight lacks many
// times over, and costs no point more.
double SweptOverWholeSpans(const Vec3& hub, const Arc& arc, const Vec3& normal,
                           std::vector<double>& wholes, double& error) {
  const auto sliver = SliverFrom(hub, arc.curve, normal);
  const std::vector<double> spans = arc.curve.Spans(arc.range);
  const std::array<double, std::size(kGauss8)>& fromSix = FromTheRuleOfSix();
  double swept = 0;
  for (size_t i = 1; i < spans.size(); ++i) {
    const double from = spans[i - 1], to = spans[i];
    double whole = 0, apart = 0;
    for (size_t k = 0; k < std::size(kGauss8); ++k) {
      // Summed as `Integrate` sums it, to the last bit.
      const double value = sliver(from + kGauss8[k].place * (to - from)).amount;
      whole += (kGauss8[k].weight * (to - from)) * value;
      apart += (fromSix[k] * (to - from)) * value;
    }
    wholes.push_back(whole);
    error += std::abs(apart);
    swept += whole;
  }
  return swept;
}

// As `SweptFrom`, but each span is measured by the rule over its two halves only, as the first
// refinement of `SweptFrom` measures it; how far that is from `wholes`, the rule over each whole
// span, is added to `error`, which bounds what the halves still lack many times over.
double RoughlySweptFrom(const Vec3& hub, const Arc& arc, const Vec3& normal,
                        std::span<const double> wholes, double& error) {
  const auto sliver = SliverFrom(hub, arc.curve, normal);
  const std::vector<double> spans = arc.curve.Spans(arc.range);
  double swept = 0;
  for (size_t i = 1; i < spans.size(); ++i) {
    const double from = spans[i - 1], to = spans[i], middle = (from + to) / 2;
    const double halves =
        Integrate(sliver, from, middle).amount + Integrate(sliver, middle, to).amount;
    error += std::abs(halves - wholes[i - 1]);
    swept += halves;
  }
  return swept;
}

// Whether the loop is closed across from one trim's end to where the next one starts, as
// `AreaOfPlanarLoop` closes it, and the triangle from the hub that closes it.
bool IsGap(const Vec3& end, const Vec3& next) {
  constexpr double kSamePoint = 1e-3 * kLinearTolerance;
  return !AreCoincident(end, next, kSamePoint);
}

Moments AcrossGap(const Vec3& hub, const Vec3& end, const Vec3& next, const Vec3& normal) {
  return Determinant(normal, end - hub, next - hub) / 2 * Moments{1, (hub + end + next) / 3};
}

// The area of a loop, with `sweep(hub, trim)` for each trim's share.
template <class Sweep>
double SumOverLoop(const TrimLoop& loop, const Vec3& normal, const Sweep& sweep) {
  double area = 0;
  if (loop.trims.empty()) return area;
  const Vec3 hub = loop.trims[0].Start();
  for (size_t i = 0; i < loop.trims.size(); ++i) {
    const Trim& trim = loop.trims[i];
    area += SignOf(trim.forward) * sweep(hub, trim);
    const Vec3 end = trim.End(), next = loop.trims[(i + 1) % loop.trims.size()].Start();
    if (IsGap(end, next)) area += AcrossGap(hub, end, next, normal).amount;
  }
  return area;
}

struct SignedArea {
  double amount = 0;
  double error = 0;  // 0 where the amount is accurate.
};

// A plane's loop runs anticlockwise about the normal where it bounds the face from outside. Only
// the sign of what it encloses is asked for that, and a rough measure tells it wherever it stands
// far clear of its error: the accurate one is taken only for a loop that encloses all but
// nothing. On a plane bounded by marched curves, that accuracy was most of the work of telling
// its loops apart. The rule over each whole span tells most loops for a third of the points of
// the rule over its halves; where no work limit holds, it is tried first, and the halves are
// measured only where it leaves the sign in doubt. Under a limit the halves are measured as when
// the limits were set, so that a bounded edit gives up after the same points.
SignedArea SignedAreaOfPlanarLoop(const TrimLoop& loop, const Vec3& normal) {
  std::vector<std::vector<double>> wholes(loop.trims.size());
  const auto byWholeSpans = [&](const Vec3& hub, const Trim& trim, double& error) {
    if (const std::optional<Moments> exact = SweptInClosedForm(hub, trim.arc, normal)) {
      return exact->amount;
    }
    return SweptOverWholeSpans(hub, trim.arc, normal, wholes[&trim - loop.trims.data()], error);
  };
  if (!IsWorkBounded()) {
    SignedArea whole;
    whole.amount = SumOverLoop(loop, normal, [&](const Vec3& hub, const Trim& trim) {
      return byWholeSpans(hub, trim, whole.error);
    });
    if (std::abs(whole.amount) > kClearOfError * whole.error) return whole;
  }
  SignedArea area;
  area.amount = SumOverLoop(loop, normal, [&](const Vec3& hub, const Trim& trim) {
    std::vector<double>& spans = wholes[&trim - loop.trims.data()];
    if (spans.empty()) {
      double unused = 0;
      const double exact = byWholeSpans(hub, trim, unused);
      if (spans.empty()) return exact;
    }
    return RoughlySweptFrom(hub, trim.arc, normal, spans, area.error);
  });
  if (std::abs(area.amount) > kClearOfError * area.error) return area;
  return {AreaOfPlanarLoop(loop, normal).amount, 0};
}

FaceOutline PlanarOutline(const Frame& plane, bool sense, const std::vector<TrimLoop>& loops) {
  FaceOutline outline{.box = {Interval::Empty(), Interval::Empty()}};
  const Vec3 normal = SignOf(sense) * plane.axis;
  double total = 0, error = 0;
  for (const TrimLoop& loop : loops) {
    FaceOutline::Loop& summary = outline.loops.emplace_back();
    if (loop.trims.empty()) continue;
    const SignedArea area = SignedAreaOfPlanarLoop(loop, normal);
    summary.area = area.amount;
    summary.kind = summary.area > 0 ? LoopKind::kOuter : LoopKind::kInner;
    total += area.amount;
    error += area.error;
  }
  // So is the sign of their sum, which tells whether the face is bounded.
  if (std::abs(total) <= kClearOfError * error) {
    total = 0;
    for (const TrimLoop& loop : loops) total += AreaOfPlanarLoop(loop, normal).amount;
  }
  outline.bounded = total > 0;

  const Vec3 axes[] = {plane.reference, plane.Y()};
  for (size_t k = 0; k < loops.size(); ++k) {
    if (outline.bounded && outline.loops[k].kind != LoopKind::kOuter) continue;
    for (const Trim& trim : loops[k].trims) {
      for (int i : {0, 1}) {
        const Interval extent = trim.arc.curve.Extent(trim.arc.range, axes[i]);
        for (double end : {extent.low, extent.high}) {
          outline.box[i].Add(end - Dot(plane.origin, axes[i]));
        }
      }
    }
  }
  if (outline.box.u.IsEmpty()) outline.box = Surface(Plane{plane}).Range();
  return outline;
}

}  // namespace

// A trim may end within its tolerance of where the next one starts. The loop is closed across each
// such gap: left open, what it encloses would depend on the hub, by the gap times the distance
// to it, which on a part of loose vertices is parts in 1e3 of a face. Ends closer than a
// thousandth of the tolerance are one point.
Moments AreaOfPlanarLoop(const TrimLoop& loop, const Vec3& normal) {
  Moments area;
  if (loop.trims.empty()) return area;
  const Vec3 hub = loop.trims[0].Start();
  for (size_t i = 0; i < loop.trims.size(); ++i) {
    const Trim& trim = loop.trims[i];
    area += SignOf(trim.forward) * SweptFrom(hub, trim.arc, normal);
    const Vec3 end = trim.End(), next = loop.trims[(i + 1) % loop.trims.size()].Start();
    if (IsGap(end, next)) area += AcrossGap(hub, end, next, normal);
  }
  return area;
}

std::vector<Pole> PolesOf(const Surface& surface) {
  std::vector<Pole> poles;
  if (surface.As<Plane>() || surface.As<Cylinder>() || surface.As<PipeSurface>()) return poles;
  const UVBox range = surface.Range();
  for (int fixed : {1, 0}) {
    if (surface.Periods()[fixed] > 0) continue;
    for (bool high : {false, true}) {
      const double value = high ? range[fixed].high : range[fixed].low;
      const auto at = [&](double fraction) {
        const double along = range[1 - fixed].At(fraction);
        return surface.Position(fixed == 0 ? UV{value, along} : UV{along, value});
      };
      const Vec3 position = at(0);
      const auto stays = [&](const GaussNode& node) {
        return AreCoincident(at(node.place), position, 10 * kLinearTolerance);
      };
      if (std::ranges::all_of(kGauss3, stays)) poles.push_back({position, fixed, value, high});
    }
  }
  return poles;
}

FaceOutline OutlineOf(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops) {
  if (const auto* plane = surface.As<Plane>()) return PlanarOutline(plane->frame, sense, loops);
  return Chart(surface, sense, loops).Outline();
}

Moments IntegrateOverFace(const Surface& surface, bool sense, const std::vector<TrimLoop>& loops,
                          const Density& density) {
  return Chart(surface, sense, loops).Integral(density);
}

std::array<Moments, 2> IntegrateTwiceOverFace(const Surface& surface, bool sense,
                                              const std::vector<TrimLoop>& loops,
                                              const Density& first, const Density& second) {
  const Chart chart(surface, sense, loops);
  // An analytic surface's strips are refined as the density asks.
  if (surface.IsAnalytic()) return {chart.Integral(first), chart.Integral(second)};
  const MomentPair both = chart.Integral([&](const SurfacePoint& p) {
    return MomentPair{first(p), second(p)};
  });
  return {both.first, both.second};
}

}  // namespace corvane
