// A point is placed against a face by the nearest point of the boundary: no other boundary can lie
// between the two, so the side of that one trim decides. It needs no rays and no parameter space,
// and the box tree makes it cheap however many holes the face has.

#include "corvane/geom/trimmed_face.h"

#include <numeric>
#include <utility>

#include "corvane/geom/work.h"
#include "geom/face_chart.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/surface_pairs.h"

namespace corvane {
namespace {

template <class Value>
class Lazy {
 public:
  template <class Make>
  const Value& Get(const Make& make) const {
    if (!value_) value_ = make();
    return *value_;
  }

 private:
  mutable std::optional<Value> value_;
};

struct BoundaryIndex {
  BoxTree tree;
  std::vector<TrimIndex> trims;  // By item.
  std::vector<int> vertexLoops;
  Box3 bounds;  // Tight, unlike the tree's boxes.
  double tolerance = 0;
};

BoundaryIndex IndexBoundary(const std::vector<TrimLoop>& loops) {
  BoundaryIndex index;
  std::vector<Box3> boxes;
  for (int i = 0; i < std::ssize(loops); ++i) {
    if (loops[i].trims.empty()) {
      index.vertexLoops.push_back(i);
      index.bounds.Add(loops[i].point);
    }
    for (int j = 0; j < std::ssize(loops[i].trims); ++j) {
      const Trim& trim = loops[i].trims[j];
      const Box3 box = trim.arc.Bounds();
      boxes.push_back(box.Inflated(trim.tolerance));
      index.trims.push_back({i, j});
      index.bounds.Add(box);
      index.tolerance = std::max(index.tolerance, trim.tolerance);
    }
  }
  index.tree = BoxTree(boxes);
  return index;
}

// The boxes of the trims' spans, each widened by its tolerance, to tell whether a box is clear of
// the trims. A spline's spans are boxed only once a box comes within the hull of its control
// points: most boxes that touch a face's trims at all touch few of them, and the first span found
// in the way settles the question. The spans of any other trim are boxed all at once, so that a
// curve known only point by point spends its points where it did.
struct TrimPieces {
  struct OfSpline {
    int loop = 0;
    int trim = 0;
    Box3 hull;  // Widened by the trim's tolerance.
    mutable std::optional<std::vector<Box3>> spans;
  };
  BoxTree others;
  std::vector<OfSpline> splines;
};

std::vector<Box3> SpanBoxes(const Trim& trim) {
  std::vector<Box3> boxes;
  const std::vector<double> cuts = trim.arc.curve.Spans(trim.arc.range);
  for (size_t i = 1; i < cuts.size(); ++i) {
    boxes.push_back(trim.arc.curve.Bounds({cuts[i - 1], cuts[i]}).Inflated(trim.tolerance));
  }
  return boxes;
}

TrimPieces PiecesOf(const std::vector<TrimLoop>& loops) {
  TrimPieces pieces;
  std::vector<Box3> others;
  for (int i = 0; i < std::ssize(loops); ++i) {
    for (int j = 0; j < std::ssize(loops[i].trims); ++j) {
      const Trim& trim = loops[i].trims[j];
      if (const auto* spline = trim.arc.curve.As<BCurve>()) {
        const Interval& range = trim.arc.range;
        if (const std::optional<Box3> hull = PieceBoxes(*spline).Between(range.low, range.high)) {
          pieces.splines.push_back({i, j, hull->Inflated(trim.tolerance)});
          continue;
        }
      }
      std::ranges::move(SpanBoxes(trim), std::back_inserter(others));
    }
  }
  pieces.others = BoxTree(others);
  return pieces;
}

bool AreClear(const TrimPieces& pieces, const std::vector<TrimLoop>& loops, const Box3& box) {
  if (!pieces.others.Overlapping(box).empty()) return false;
  const auto overlaps = [&](const Box3& piece) { return piece.Overlaps(box); };
  return std::ranges::none_of(pieces.splines, [&](const TrimPieces::OfSpline& spline) {
    if (!spline.hull.Overlaps(box)) return false;
    if (!spline.spans) spline.spans = SpanBoxes(loops[spline.loop].trims[spline.trim]);
    return std::ranges::any_of(*spline.spans, overlaps);
  });
}

struct TrimFoot {
  const Trim* trim = nullptr;  // Null for a face without trims.
  CurveFoot foot{.distance = kInfinity};
};

// One way in which the boundary leaves a point.
struct Spoke {
  Vec3 direction;
  Vec3 curvature;
  Vec3 offset;            // Of where it leaves, from the hub: a trim may end within reach of it.
  bool incoming = false;  // The loop runs against `direction`.
};

// `at`, where known, is the parameter of the hub on the trim; a search for it again may stop short
// on a curve that comes back near itself. With `endsOnly`, the trim counts only where it ends.
void AddSpokes(const Trim& trim, const Vec3& hub, double reach, std::vector<Spoke>& spokes,
               std::optional<double> at = std::nullopt, bool endsOnly = false) {
  const Arc& arc = trim.arc;
  const auto add = [&](double t, Side side) {
    const bool rising = side == Side::kAbove;
    const CurvePoint point = arc.curve.Evaluate(t, side);
    spokes.push_back({SignOf(rising) * arc.curve.Tangent(t, side), point.Curvature(),
                      point.position - hub, rising != trim.forward});
  };
  const bool atLow = AreCoincident(arc.At(0), hub, reach);
  const bool atHigh = AreCoincident(arc.At(1), hub, reach);
  if (atLow) add(arc.range.low, Side::kAbove);
  if (atHigh) add(arc.range.high, Side::kBelow);
  if (atLow || atHigh || endsOnly) return;
  if (at) {
    add(*at, Side::kAbove);
    add(*at, Side::kBelow);
  } else if (const CurveFoot foot = arc.Project(hub); foot.distance <= reach) {
    add(foot.parameter, Side::kAbove);
    add(foot.parameter, Side::kBelow);
  }
}

// Turning anticlockwise from a direction that is in the face, the first spoke met is an incoming
// one. A spoke that leaves from within reach of the hub rather than from it is taken where it is
// as far out as the point, `distance` from the hub: two trims that run side by side, as the sides
// of a spike of the face narrower than their tolerances do, are then met in the order in which
// they lie across. Spokes that leave together are told apart by how they bend; of a seam's two,
// the incoming is first.
bool IsBetweenSpokes(const Vec3& direction, double distance, const Vec3& normal,
                     const std::vector<Spoke>& spokes) {
  constexpr double kBendWeight = 1e-4;
  constexpr double kSeamBias = 1e-12;
  double sharpest = kLinearTolerance;
  for (const Spoke& spoke : spokes) sharpest = std::max(sharpest, Length(spoke.curvature));
  const Vec3 from = Reject(direction, normal);
  const auto angle = [&](const Spoke& spoke) {
    const Vec3 across =
        Reject(spoke.offset, spoke.direction) / std::max(distance, kLinearTolerance);
    const Vec3 to = spoke.direction + across + kBendWeight / sharpest * spoke.curvature;
    return WrapFrom(std::atan2(Determinant(normal, from, to), Dot(from, to)), 0, kTwoPi) -
           (spoke.incoming ? kSeamBias : 0);
  };
  return std::ranges::min(spokes, {}, angle).incoming;
}

// Whether a ball about one point of the surface can hold pieces of it that do not hang together.
// Of the analytic ones, only a torus without a hole can: its two dimples face each other.
bool MayFoldBack(const Surface& surface) {
  const Torus* torus = surface.As<Torus>();
  return torus ? !IsRing(*torus) && torus->majorRadius > 0 : !surface.IsAnalytic();
}

// The direction in which to leave `from` for the point at the end of `chord`. One that is straight
// across a round surface is reached along the circle that has the chord as its diameter.
Vec3 WayTo(const Vec3& chord, const Surface& surface, const SurfaceFoot& from) {
  constexpr double kStraightAcross = 1e-7;
  if (!AreParallel(Unit(chord), from.normal, kStraightAcross)) return chord;
  const PrincipalCurvatures bends = surface.Curvatures(from.uv);
  const double wanted = 2 / Dot(chord, from.normal);
  return bends.directions[std::abs(bends.values[1] - wanted) < std::abs(bends.values[0] - wanted)];
}

FaceLocation LocateOnTrim(const Trim& trim, const Vec3& point, double tolerance) {
  tolerance = std::max(tolerance, trim.tolerance);
  if (trim.startVertex != 0 && AreCoincident(point, trim.Start(), tolerance)) {
    return {FaceLocation::kOnVertex, trim.startVertex};
  }
  if (trim.endVertex != 0 && AreCoincident(point, trim.End(), tolerance)) {
    return {FaceLocation::kOnVertex, trim.endVertex};
  }
  return {FaceLocation::kOnEdge, trim.edge};
}

}  // namespace

struct TrimmedFace::Data {
  Surface surface;
  bool sense = true;
  std::vector<TrimLoop> loops;
  int id = 0;

  Lazy<BoundaryIndex> boundary;
  Lazy<TrimPieces> trimPieces;
  Lazy<FaceOutline> outline;
  Lazy<Box3> bounds;
  // The last two shares of the volume measured on a curved surface, and their apexes. A body's
  // checks ask the same faces again and again from the middle of the body, which an edit seldom
  // moves and an undo moves back.
  struct VolumeShare {
    Vec3 apex;
    Moments share;
  };
  mutable std::array<std::optional<VolumeShare>, 2> volumes;

  std::optional<Moments> KnownVolume(const Vec3& apex) const {
    for (const auto& volume : volumes) {
      if (volume && volume->apex == apex) return volume->share;
    }
    return std::nullopt;
  }
  void KeepVolume(const Vec3& apex, const Moments& share) const {
    volumes[1] = std::exchange(volumes[0], VolumeShare{apex, share});
  }
  // Likewise, of the strips out to loose trims; none when every trim keeps to the surface.
  mutable std::array<std::optional<VolumeShare>, 2> strips;
  mutable Lazy<bool> loose;

  bool HasLooseTrims() const {
    return loose.Get([&] {
      return std::ranges::any_of(loops, [](const TrimLoop& loop) {
        return std::ranges::any_of(
            loop.trims, [](const Trim& trim) { return trim.tolerance > kLinearTolerance; });
      });
    });
  }
  std::optional<Moments> KnownStrips(const Vec3& apex) const {
    for (const auto& known : strips) {
      if (known && known->apex == apex) return known->share;
    }
    return std::nullopt;
  }
  void KeepStrips(const Vec3& apex, const Moments& share) const {
    strips[1] = std::exchange(strips[0], VolumeShare{apex, share});
  }

  const BoundaryIndex& Boundary() const {
    return boundary.Get([&] { return IndexBoundary(loops); });
  }
  const FaceOutline& Outline() const {
    return outline.Get([&] { return OutlineOf(surface, sense, loops); });
  }
  const Trim& TrimOfItem(int item) const {
    const TrimIndex& index = Boundary().trims[item];
    return loops[index.loop].trims[index.trim];
  }

  TrimFoot NearestTrim(const Vec3& point) const;
  FaceFoot NearestOnBoundary(const Vec3& point, const TrimFoot& nearest, double tolerance) const;
  bool IsOnFaceSide(const Vec3& point, const TrimFoot& nearest) const;
  bool Covers(SurfaceFoot foot, TrimFoot nearest) const;
  bool Covers(const SurfaceFoot& foot) const { return Covers(foot, NearestTrim(foot.position)); }
  std::vector<Vec3> InnerPeaks(const Vec3& direction, const Vec3& tieBreak) const;
};

TrimFoot TrimmedFace::Data::NearestTrim(const Vec3& point) const {
  TrimFoot nearest;
  Boundary().tree.Nearest(Box3::Around(point), [&](int item) {
    const Trim& trim = TrimOfItem(item);
    const CurveFoot foot = trim.arc.Project(point);
    if (foot.distance < nearest.foot.distance) nearest = {&trim, foot};
    return foot.distance;
  });
  return nearest;
}

FaceFoot TrimmedFace::Data::NearestOnBoundary(const Vec3& point, const TrimFoot& nearest,
                                              double tolerance) const {
  FaceFoot best;
  if (nearest.trim) {
    best = {nearest.foot.position, nearest.foot.distance,
            LocateOnTrim(*nearest.trim, nearest.foot.position, tolerance)};
  }
  for (int index : Boundary().vertexLoops) {
    const TrimLoop& loop = loops[index];
    if (const double distance = Distance(point, loop.point); distance < best.distance) {
      best = {loop.point, distance, {FaceLocation::kOnVertex, loop.vertex}};
    }
  }
  return best;
}

bool TrimmedFace::Data::IsOnFaceSide(const Vec3& point, const TrimFoot& nearest) const {
  const Vec3& hub = nearest.foot.position;
  const SurfaceFoot foot = surface.Project(hub);
  const double reach = 2 * nearest.trim->tolerance;
  std::vector<Spoke> spokes;
  AddSpokes(*nearest.trim, hub, reach, spokes, nearest.foot.parameter);
  for (int item : Boundary().tree.Overlapping(Box3::Around(hub, reach))) {
    const Trim& trim = TrimOfItem(item);
    if (&trim == nearest.trim) continue;
    // An edge that passes near the hub without ending there runs beside the nearest trim, as the
    // far side of a face narrower than the tolerance does: a point beyond the nearest trim is
    // beyond it too. Only the ends of other edges, and the nearest trim's own edge where it runs
    // back along itself, bound the face at the hub.
    const bool passesBy = trim.edge != 0 && trim.edge != nearest.trim->edge;
    AddSpokes(trim, hub, std::max(reach, 2 * trim.tolerance), spokes, std::nullopt, passesBy);
  }
  return IsBetweenSpokes(WayTo(point - hub, surface, foot), Distance(point, hub),
                         SignOf(sense) * foot.normal, spokes);
}

// The nearest trim decides if the way to it over the surface is nearly straight. Where the surface
// folds back, the point first walks towards that trim, in steps too short to cross any boundary.
bool TrimmedFace::Data::Covers(SurfaceFoot foot, TrimFoot nearest) const {
  constexpr int kMaxSteps = 1000;
  constexpr int kChords = 4;
  constexpr double kStraightEnough = 1.1;
  if (!nearest.trim) return true;
  const auto placeOf = [&](const TrimFoot& trim) {
    UV uv = surface.Project(trim.foot.position).uv;
    for (int i : {0, 1}) uv[i] = WrapNear(uv[i], foot.uv[i], surface.Periods()[i]);
    return uv;
  };
  const auto towards = [&](const UV& goal, double share) {
    return UV{std::lerp(foot.uv.u, goal.u, share), std::lerp(foot.uv.v, goal.v, share)};
  };
  const auto wayTo = [&](const UV& goal) {
    double length = 0;
    Vec3 last = foot.position;
    for (int i = 1; i <= kChords; ++i) {
      const Vec3 next = surface.Position(towards(goal, 1.0 * i / kChords));
      length += Distance(std::exchange(last, next), next);
    }
    return length;
  };

  std::optional<UV> goal;
  for (int step = 0; step < kMaxSteps && MayFoldBack(surface); ++step) {
    const UV there = placeOf(nearest);
    const double radius = nearest.foot.distance;
    if (wayTo(there) <= kStraightEnough * radius + 2 * nearest.trim->tolerance) break;
    if (!goal) goal = there;
    double share = 1;
    while (share > kEpsilon && wayTo(towards(*goal, share)) > 0.8 * radius) share /= 2;
    foot.uv = towards(*goal, share);
    foot.position = surface.Position(foot.uv);
    nearest = NearestTrim(foot.position);
  }
  return IsOnFaceSide(foot.position, nearest);
}

// The points inside the face at which the height along `direction` may be greatest or least. Along
// a ruling the height is linear, so a ruled face has its extremes on its boundary.
std::vector<Vec3> TrimmedFace::Data::InnerPeaks(const Vec3& direction, const Vec3& tieBreak) const {
  std::vector<Vec3> peaks;
  const auto addBall = [&](const Vec3& centre, double radius) {
    peaks.insert(peaks.end(), {centre + radius * direction, centre - radius * direction});
  };
  if (const auto* sphere = surface.As<Sphere>()) {
    addBall(sphere->frame.origin, sphere->radius);
  } else if (const auto* torus = surface.As<Torus>()) {
    const Frame& frame = torus->frame;
    const Vec3 lean = Reject(direction, frame.axis);
    const Vec3 out =
        Frame::About({}, frame.axis, Length(lean) > kAngularTolerance ? lean : tieBreak).reference;
    addBall(frame.origin + torus->majorRadius * out, torus->minorRadius);
    addBall(frame.origin - torus->majorRadius * out, torus->minorRadius);
  } else if (!IsStraight(surface, 1)) {
    const UVBox& box = Outline().box;
    peaks = StationaryPoints(surface, box, Plane{Frame::About({}, direction)});
    if (const auto* pipe = surface.As<PipeSurface>()) {
      addBall(pipe->spine.Position(box.v.Middle()), pipe->radius);
    }
  }
  if (!surface.As<Sphere>()) {
    for (const Pole& pole : PolesOf(surface)) peaks.push_back(pole.position);
  }
  std::erase_if(peaks, [&](const Vec3& peak) {
    const SurfaceFoot foot = surface.Project(peak);
    if (!AreCoincident(foot.position, peak, 10 * kLinearTolerance)) return true;
    // One on the boundary has no side, and the boundary speaks for it anyway.
    const TrimFoot nearest = NearestTrim(peak);
    return nearest.foot.distance <= Boundary().tolerance || !Covers(foot, nearest);
  });
  return peaks;
}

TrimmedFace::TrimmedFace(Surface surface, bool sense, std::vector<TrimLoop> loops, int id)
    : data_(std::make_shared<Data>(std::move(surface), sense, std::move(loops), id)) {}

TrimmedFace TrimmedFace::Patch(const Surface& surface, const UVBox& box) {
  const UV periods = surface.Periods();
  const auto closes = [&](int i) {
    return periods[i] > 0 && box[i].Length() >= periods[i] * (1 - kAngularTolerance);
  };
  std::vector<TrimLoop> loops;
  const auto addSide = [&](int fixed, double value, bool forward) {
    const std::optional<Arc> arc =
        closes(fixed) ? std::nullopt : IsoArc(surface, fixed, value, box);
    if (!arc) return;
    if (loops.empty() || closes(1 - fixed)) loops.emplace_back();
    loops.back().trims.push_back({*arc, forward});
  };
  addSide(1, box.v.low, true);
  addSide(0, box.u.high, true);
  addSide(1, box.v.high, false);
  addSide(0, box.u.low, false);
  return {surface, true, std::move(loops)};
}

const Surface& TrimmedFace::GetSurface() const { return data_->surface; }
bool TrimmedFace::Sense() const { return data_->sense; }
int TrimmedFace::Id() const { return data_->id; }
const std::vector<TrimLoop>& TrimmedFace::Loops() const { return data_->loops; }

Vec3 TrimmedFace::Normal(const Vec3& point) const {
  return SignOf(Sense()) * GetSurface().Project(point).normal;
}

// ---- Points ----

FaceLocation TrimmedFace::Locate(const Vec3& point, double tolerance) const {
  const SurfaceFoot foot = GetSurface().Project(point);
  const double height = Distance(foot.position, point);
  if (height > std::max(tolerance, 2 * data_->Boundary().tolerance)) return {};
  const TrimFoot nearest = data_->NearestTrim(point);
  const FaceFoot boundary = data_->NearestOnBoundary(point, nearest, tolerance);
  if (boundary.distance <= std::max(tolerance, nearest.trim ? nearest.trim->tolerance : 0)) {
    return boundary.location;
  }
  if (height > tolerance || !data_->Covers(foot, nearest)) return {};
  return {FaceLocation::kInside, Id()};
}

FaceFoot TrimmedFace::Nearest(const Vec3& point) const {
  const SurfaceFoot foot = GetSurface().Project(point);
  const FaceLocation location = Locate(foot.position);
  if (location) return {foot.position, Distance(point, foot.position), location};
  FaceFoot best = NearestOnBoundary(point);
  if (GetSurface().IsAnalytic()) return best;
  // The nearest point of a free-form surface may be trimmed away, and a lesser one remain.
  const SurfaceFoot other = GetSurface().ProjectFrom(point, ParameterBox().Middle());
  const double distance = Distance(point, other.position);
  if (distance < best.distance && data_->Covers(other)) {
    best = {other.position, distance, {FaceLocation::kInside, Id()}};
  }
  return best;
}

FaceFoot TrimmedFace::NearestOnBoundary(const Vec3& point) const {
  return data_->NearestOnBoundary(point, data_->NearestTrim(point), kLinearTolerance);
}

bool TrimmedFace::Covers(const UV& uv) const {
  return data_->Covers(SurfaceFoot{.uv = uv, .position = GetSurface().Position(uv)});
}

// The best cleared of the middle of the parameter box and of points in from the longest trims.
std::optional<SurfaceFoot> TrimmedFace::InteriorPoint() const {
  constexpr size_t kTrimsTried = 4;
  const Surface& surface = GetSurface();
  std::optional<SurfaceFoot> best;
  double clearance = kLinearTolerance;
  const auto consider = [&](const Vec3& point) {
    const SurfaceFoot foot = surface.Project(point);
    const TrimFoot nearest = data_->NearestTrim(foot.position);
    const double distance = data_->NearestOnBoundary(foot.position, nearest, 0).distance;
    if (distance <= clearance || !data_->Covers(foot, nearest)) return;
    best = foot;
    best->distance = 0;
    clearance = distance;
  };
  consider(surface.Position(ParameterBox().Middle()));

  const BoxTree& tree = TrimTree();
  std::vector<int> items(tree.Count());
  std::iota(items.begin(), items.end(), 0);
  std::ranges::stable_sort(items, std::greater(), [&](int i) { return tree.BoxOf(i).Diagonal(); });
  items.resize(std::min(items.size(), kTrimsTried));
  for (int item : items) {
    const Trim& trim = data_->TrimOfItem(item);
    const Vec3 middle = trim.arc.At(0.5);
    const Vec3 inwards = SignOf(trim.forward) *
                         Cross(Normal(middle), trim.arc.curve.Tangent(trim.arc.range.Middle()));
    for (double step = Bounds().Diagonal() / 2; step > 1.5 * clearance; step /= 2) {
      consider(middle + step * inwards);
    }
  }
  return best;
}

// ---- Parameters ----

LoopKind TrimmedFace::KindOfLoop(int loop) const { return data_->Outline().loops[loop].kind; }
std::array<int, 2> TrimmedFace::Winding(int loop) const {
  return data_->Outline().loops[loop].winding;
}
int TrimmedFace::GapInLoop(int loop) const { return data_->Outline().loops[loop].gapAfter; }
bool TrimmedFace::IsBounded() const { return data_->Outline().bounded; }
UVBox TrimmedFace::ParameterBox() const { return data_->Outline().box; }
std::array<bool, 2> TrimmedFace::Periodicity() const { return data_->Outline().periodic; }
std::optional<std::pair<int, Vec3>> TrimmedFace::StrayTrim() const {
  const std::optional<LostTrack>& lost = data_->Outline().lost;
  if (!lost) return std::nullopt;
  return std::pair(lost->edge, lost->position);
}

// ---- Extent ----

const Box3& TrimmedFace::Bounds() const {
  return data_->bounds.Get([&] {
    Box3 box = data_->Boundary().bounds;
    if (GetSurface().Kind() <= SurfaceKind::kCylinder) return box;
    for (const Vec3& axis : {kXAxis, kYAxis, kZAxis}) {
      for (const Vec3& peak : data_->InnerPeaks(axis, {})) box.Add(peak);
    }
    return box;
  });
}

Interval TrimmedFace::Extent(const Vec3& direction) const {
  Interval extent = Interval::Empty();
  for (const TrimLoop& loop : Loops()) {
    if (loop.trims.empty()) extent.Add(Dot(loop.point, direction));
    for (const Trim& trim : loop.trims) {
      const Interval along = trim.arc.curve.Extent(trim.arc.range, direction);
      extent.Add(along.low);
      extent.Add(along.high);
    }
  }
  for (const Vec3& peak : data_->InnerPeaks(Unit(direction), {})) extent.Add(Dot(peak, direction));
  return extent;
}

Vec3 TrimmedFace::Extreme(const std::array<Vec3, 3>& directions) const {
  std::vector<Vec3> candidates = data_->InnerPeaks(Unit(directions[0]), directions[1]);
  for (const TrimLoop& loop : Loops()) {
    if (loop.trims.empty()) candidates.push_back(loop.point);
    for (const Trim& trim : loop.trims) {
      const auto& [curve, range] = trim.arc;
      candidates.insert(candidates.end(), {trim.Start(), trim.End()});
      for (const Vec3& direction : directions) {
        for (double t : curve.Turns(range, direction)) candidates.push_back(curve.Position(t));
      }
    }
  }
  if (candidates.empty()) return GetSurface().Position(ParameterBox().Middle());
  for (const Vec3& direction : directions) {
    const auto height = [unit = Unit(direction)](const Vec3& point) { return Dot(point, unit); };
    const double top = height(std::ranges::max(candidates, {}, height));
    std::erase_if(candidates, [&](const Vec3& p) { return height(p) < top - kLinearTolerance; });
  }
  return candidates.front();
}

std::vector<TrimIndex> TrimmedFace::TrimsNear(const Box3& box) const {
  std::vector<TrimIndex> trims;
  for (int item : TrimTree().Overlapping(box)) trims.push_back(IndexOfItem(item));
  return trims;
}

const BoxTree& TrimmedFace::TrimTree() const { return data_->Boundary().tree; }

bool TrimmedFace::IsClearOfTrims(const Box3& box) const {
  if (TrimTree().Overlapping(box).empty()) return true;
  return AreClear(data_->trimPieces.Get([&] { return PiecesOf(Loops()); }), Loops(), box);
}
const TrimIndex& TrimmedFace::IndexOfItem(int item) const { return data_->Boundary().trims[item]; }

// ---- Measures ----

bool AreSame(const Trim& a, const Trim& b) {
  return a.edge == b.edge && a.forward == b.forward && a.startVertex == b.startVertex &&
         a.endVertex == b.endVertex && a.tolerance == b.tolerance &&
         a.arc.range.low == b.arc.range.low && a.arc.range.high == b.arc.range.high &&
         a.arc.curve == b.arc.curve;
}

bool AreSame(const TrimLoop& a, const TrimLoop& b) {
  return a.id == b.id && a.vertex == b.vertex && a.point == b.point &&
         std::ranges::equal(a.trims, b.trims,
                            [](const Trim& s, const Trim& t) { return AreSame(s, t); });
}

bool AreSame(const TrimmedFace& a, const TrimmedFace& b) {
  if (a.data_ == b.data_) return true;
  return a.Id() == b.Id() && a.Sense() == b.Sense() && a.GetSurface() == b.GetSurface() &&
         std::ranges::equal(a.Loops(), b.Loops(),
                            [](const TrimLoop& s, const TrimLoop& t) { return AreSame(s, t); });
}

Moments LengthOf(const Arc& arc) {
  constexpr int kMaxHalvings = 8;
  const auto density = [&](double t) {
    const std::vector<Vec3> point = arc.curve.Derivatives(t, 1);
    return Length(point[1]) * Moments{1, point[0]};
  };
  return IntegrateAccurately(
      density, arc.curve.Spans(arc.range), [](const Moments& m) { return m.amount; }, kMaxHalvings);
}

namespace {

Moments AreaAt(const SurfacePoint& p) { return Length(Cross(p.du, p.dv)) * Moments{1, p.position}; }

// A thin cone has a third of the volume of its prism, and its centre three quarters of the way out.
Density VolumeFrom(const Vec3& apex, bool sense) {
  return [apex, sense](const SurfacePoint& p) {
    const Vec3 arm = p.position - apex;
    return SignOf(sense) * Determinant(arm, p.du, p.dv) / 3 * Moments{1, apex + 0.75 * arm};
  };
}

}  // namespace

Moments TrimmedFace::Area() const {
  if (const auto* plane = GetSurface().As<Plane>()) {
    Moments area;
    for (const TrimLoop& loop : Loops()) {
      area += AreaOfPlanarLoop(loop, SignOf(Sense()) * plane->frame.axis);
    }
    return area;
  }
  return IntegrateOverFace(GetSurface(), Sense(), Loops(), AreaAt);
}

Moments TrimmedFace::Volume(const Vec3& apex) const {
  if (const auto* plane = GetSurface().As<Plane>()) {
    const double height = SignOf(Sense()) * Dot(plane->frame.origin - apex, plane->frame.axis);
    const Moments base = Area();
    return height / 3 * Moments{base.amount, 0.25 * base.amount * apex + 0.75 * base.first};
  }
  if (const std::optional<Moments> known = data_->KnownVolume(apex)) return *known;
  const Moments share =
      IntegrateOverFace(GetSurface(), Sense(), Loops(), VolumeFrom(apex, Sense()));
  data_->KeepVolume(apex, share);
  return share;
}

// With F the foot of the trim's point P, the cone over the strip between them is
// (1/6) Integral (F - apex) . ((P - F) x (F' + P')). F' differs from P' by a share of the strip's
// width over its length, which is left out; and (P - F) . ((P - F) x P') vanishes, so the
// integrand becomes (P - apex) . ((P - F) x P') / 3. A trim within the linear tolerance of its
// surface adds nothing that could be told from rounding, and is left out.
Moments TrimmedFace::Strips(const Vec3& apex) const {
  constexpr int kLeastPieces = 4;
  if (!data_->HasLooseTrims()) return {};
  if (const std::optional<Moments> known = data_->KnownStrips(apex)) return *known;
  const Surface& surface = GetSurface();
  Moments strips;
  for (const TrimLoop& loop : Loops()) {
    for (const Trim& trim : loop.trims) {
      if (trim.tolerance <= kLinearTolerance) continue;
      const Curve& curve = trim.arc.curve;
      std::vector<double> spans = curve.Spans(trim.arc.range);
      if (spans.size() == 2) spans = EvenSteps(trim.arc.range, kLeastPieces);
      const auto sliver = [&](double t) {
        const std::vector<Vec3> point = curve.Derivatives(t, 1);
        const Vec3 across = point[0] - surface.Project(point[0]).position;
        const Vec3 arm = point[0] - apex;
        return Dot(arm, Cross(across, point[1])) / 3 * Moments{1, apex + 0.75 * arm};
      };
      strips += SignOf(trim.forward) * IntegrateOver(sliver, spans);
    }
  }
  data_->KeepStrips(apex, strips);
  return strips;
}

std::array<Moments, 2> TrimmedFace::VolumeAndArea(const Vec3& apex) const {
  if (GetSurface().As<Plane>() || data_->KnownVolume(apex)) return {Volume(apex), Area()};
  const std::uint64_t before = SplineSurfacePointsEvaluated();
  const auto [share, area] =
      IntegrateTwiceOverFace(GetSurface(), Sense(), Loops(), VolumeFrom(apex, Sense()), AreaAt);
  // Each alone would have laid the chart and taken the samples.
  CountSplineSurfacePointsTakenAgain(SplineSurfacePointsEvaluated() - before);
  data_->KeepVolume(apex, share);
  return {share, area};
}

}  // namespace corvane
