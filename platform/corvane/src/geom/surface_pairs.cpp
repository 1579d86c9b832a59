#include "geom/surface_pairs.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"
#include "geom/survey.h"
#include "geom/work_limits.h"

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

// The sine between an arc and the surface beside it below which the distance is level along it.
constexpr double kLevelSine = kLinearTolerance;

// A turn found only until it is level is found until it is this much more level: the start that
// Newton's method takes from it is then as good as from the turn itself.
constexpr double kLevelEnoughSine = kLevelSine / 16;

bool IsLevel(const Sounding& sounding) {
  return std::abs(sounding.slope) <= kLevelSine * Length(sounding.velocity);
}

// Where the distance turns along the arc; nowhere if it never changes.
std::vector<Sounding> LevelPlaces(const Arc& arc, const Surface& other,
                                  SeedTurns turns = SeedTurns::kToTheLastBits) {
  std::vector<Sounding> survey = turns == SeedTurns::kLevelEnough
                                     ? SurveyTurns(arc, other, kLevelEnoughSine)
                                     : Survey(arc, other);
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

// The lines and circles from which `other` is equally near along a whole circle of feet: the axis
// of a cone or torus and the spine of a tube. A ball's centre is such a place too.
std::vector<Curve> FocalCurvesOf(const Surface& other) {
  std::vector<Curve> curves;
  if (const std::optional<Tube> tube = TubeOf(other)) curves.push_back(tube->spine);
  if (other.As<Cone>() || other.As<Torus>()) {
    const Frame& frame = *FrameOf(other);
    curves.push_back(Line{frame.origin, frame.axis});
  }
  return curves;
}

// The stretch of a line that passes by the part of `surface` in `box`, found from a grid of points
// of it. None if the box is unbounded.
std::optional<Interval> RangeAlongside(const Curve& line, const Surface& surface,
                                       const UVBox& box) {
  constexpr int kSamples = 5;
  Box3 bounds;
  for (double u : EvenSteps(box.u, kSamples - 1)) {
    for (double v : EvenSteps(box.v, kSamples - 1)) bounds.Add(surface.Position({u, v}));
  }
  if (bounds.IsEmpty() || !std::isfinite(bounds.Diagonal())) return std::nullopt;
  Interval range{kInfinity, -kInfinity};
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 point{corner & 1 ? bounds.high.x : bounds.low.x,
                     corner & 2 ? bounds.high.y : bounds.low.y,
                     corner & 4 ? bounds.high.z : bounds.low.z};
    const double t = line.Project(point).parameter;
    range = {std::min(range.low, t), std::max(range.high, t)};
  }
  return Interval{range.low - bounds.Diagonal(), range.high + bounds.Diagonal()};
}

// Where `surface` passes through a focal curve of `other`, the distance between them has a corner,
// not a level point: a least distance that Newton's method cannot reach. A hole whose axis pierces
// a wall meets it in a small closed curve round such a corner.
void AddCornersOfDistance(const Surface& surface, const UVBox& box, const Surface& other,
                          std::vector<Vec3>& points) {
  for (const Curve& curve : FocalCurvesOf(other)) {
    const std::optional<Interval> range =
        curve.Period() > 0 ? std::optional(curve.Range()) : RangeAlongside(curve, surface, box);
    if (!range) continue;
    for (const CurveSurfaceHit& hit : Intersect(Arc{curve, *range}, surface).hits) {
      AddOnce(hit.position, points);
    }
  }
  if (const auto* ball = other.As<Sphere>(); ball && surface.Contains(ball->frame.origin)) {
    AddOnce(ball->frame.origin, points);
  }
}

int SeedCurveCount(const Surface& surface, const UVBox& box) {
  constexpr int kLeast = 3, kMost = 12;
  const size_t spans = std::max(surface.Spans(0, box.u).size(), surface.Spans(1, box.v).size());
  return std::clamp(static_cast<int>(spans / 3), kLeast, kMost);
}

// A cell of a surface's parameters, with the points at its corners: (low, low), (high, low),
// (low, high) and (high, high) in (u, v).
struct Cell {
  UVBox box;
  std::array<Vec3, 4> corners;
};

// Points of a surface, each evaluated once: the cells of a proof meet along sides cut at the very
// same numbers, so that the middle of a side is asked of by the cells on either side of it, and
// the middle of a cell halved one way by both its halves. A point taken again counts the work of
// its evaluation again, so that a bound on the work is reached where it would be without it.
class SurfacePoints {
 public:
  explicit SurfacePoints(const Surface& surface) : surface_(surface) {}

  Vec3 At(const UV& uv) {
    const auto [place, isNew] = known_.try_emplace(
        {std::bit_cast<std::uint64_t>(uv.u), std::bit_cast<std::uint64_t>(uv.v)});
    Known& known = place->second;
    if (!isNew) {
      CountWorkTakenAgain(known.cost);
      return known.position;
    }
    const CountedWork before = CountedWorkSoFar();
    known.position = surface_.Position(uv);
    known.cost = CountedWorkSince(before);
    return known.position;
  }

 private:
  struct Known {
    Vec3 position;
    CountedWork cost;  // Of its evaluation.
  };
  struct Hash {
    size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& key) const {
      return std::hash<std::uint64_t>()(key.first) ^ (std::hash<std::uint64_t>()(key.second) * 31);
    }
  };

  const Surface& surface_;
  // Only looked up, never walked, so the order of its hash decides nothing.
  std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Known, Hash> known_;
};

Cell WholeCell(const Surface& surface, const UVBox& box) {
  Cell cell{box, {}};
  for (int i = 0; i < 4; ++i) {
    cell.corners[i] =
        surface.Position({i & 1 ? box.u.high : box.u.low, i & 2 ? box.v.high : box.v.low});
  }
  return cell;
}

// Halves the cell across whichever of its parameters it is much longer along in space, or across
// both. Cells kept about as long as they are wide are proved apart with the fewest of them: a long
// thin face halved only both ways at once is cut far finer across than the proof needs.
void SplitCell(const Cell& cell, const Vec3& middle, const std::array<Vec3, 4>& sides,
               std::vector<Cell>& cells) {
  constexpr double kLong = 2;
  // Through the middle, since the two sides of a cell that goes once round a closed surface meet.
  const double acrossU = Distance(sides[0], middle) + Distance(middle, sides[1]);
  const double acrossV = Distance(sides[2], middle) + Distance(middle, sides[3]);
  const bool splitsU = !(acrossV > kLong * acrossU), splitsV = !(acrossU > kLong * acrossV);
  const UV half = cell.box.Middle();
  const Interval us[] = {{cell.box.u.low, half.u}, {half.u, cell.box.u.high}};
  const Interval vs[] = {{cell.box.v.low, half.v}, {half.v, cell.box.v.high}};
  if (splitsU && splitsV) {
    // Each quarter has one corner of the cell, two middles of its sides, and its middle.
    for (int i = 0; i < 4; ++i) {
      const int inU = i & 1, inV = (i >> 1) & 1;
      const Vec3& corner = cell.corners[i];
      const Vec3& alongU = sides[2 + inV];  // The middle of the side at this v.
      const Vec3& alongV = sides[inU];      // The middle of the side at this u.
      std::array<Vec3, 4> corners;
      corners[i] = corner;
      corners[i ^ 1] = alongU;
      corners[i ^ 2] = alongV;
      corners[i ^ 3] = middle;
      cells.push_back({{us[inU], vs[inV]}, corners});
    }
    return;
  }
  // Each half has two corners of the cell and the middles of the two sides that are cut.
  const int cut = splitsU ? 1 : 2;  // The bit of a corner's index that the cut parameter sets.
  for (int side = 0; side < 2; ++side) {
    std::array<Vec3, 4> corners;
    for (int i = 0; i < 4; ++i) {
      const bool kept = ((i & cut) != 0) == (side == 1);
      // The middle of the side at the corner's other parameter.
      const Vec3& cutPoint = splitsU ? sides[2 + ((i >> 1) & 1)] : sides[i & 1];
      corners[i] = kept ? cell.corners[i] : cutPoint;
    }
    cells.push_back({{splitsU ? us[side] : cell.box.u, splitsV ? vs[side] : cell.box.v}, corners});
  }
}

Interval ExtentAlong(const HullNet& net, const Vec3& axis) {
  Interval extent = Interval::Empty();
  for (const Vec3& point : net.points) extent.Add(Dot(point, axis));
  return extent;
}

}  // namespace

// Where a part of a face's surface that keeps clear of the trims lies against the face, once
// asked: wholly inside or outside it. The parts of one that lies wholly on one side lie there too.
enum class FacePlace { kUnknown, kInside, kOutside };

// A part of a B-surface over a cell of its parameters, and what its net says of where it lies.
struct NetCell {
  UVBox box;
  HullNet net;
  Box3 bounds;
  Vec3 normal;          // Unit, across the net from corner to corner; nought where that is lost.
  Interval thickness;   // Of the net along the normal, which every pair it is in asks.
  UV lengths;           // Along u and v, across the net's corners.
  int firstChild = -1;  // Its parts, once it has been split: `childCount` of them in a row.
  int childCount = 0;
  FacePlace place = FacePlace::kUnknown;
  // What telling its place inside or outside cost: the search of the part whose place it has.
  CountedWork placeCost;
  // The widest margin by which its net, widened, was found clear of every trim, and the narrowest
  // by which a trim came into it: a tree that serves proofs of several margins answers each as a
  // tree of its own would.
  double clearWithin = -kInfinity;
  double crossedWithin = kInfinity;
  // The last proof that split it, and that asked where it lies.
  int splitIn = -1;
  int placedIn = -1;
};

// Cells of one face's surface, each halved once and only when a pair first needs it.
class NetTree {
 public:
  NetTree(const BSurface& surface, const TrimmedFace& face) : surface_(surface), face_(face) {
    Add(face.ParameterBox());
  }

  const NetCell& operator[](int i) const { return cells_[i]; }
  // Starts another proof on the parts made so far. Each proof counts the nets it takes, and the
  // searches that placed the parts it asks of, as a tree of its own would have made them, so that
  // a proof counts the same work on a kept tree as on a fresh one.
  void BeginProof();
  // Makes the cell's parts where it has none, else takes those made before. False where the cell
  // is too small in parameters to split.
  bool Open(int i);
  // Whether the part holds no point of the face. Where no trim comes within `margin` of its net,
  // the part lies wholly on one side of the face's boundary, and its middle tells which. A face's
  // surface often runs on well past its trims, and there it may meet the other face's surface
  // where neither face is.
  bool IsOffFace(int i, double margin);
  // Whether no trim comes within `margin` of the part's net.
  bool IsClearOfTrims(int i, double margin);

 private:
  void Add(const UVBox& box);
  bool Split(int i);
  // Tells whether a part that no trim comes near lies inside or outside the face.
  void PlaceClearOfTrims(int i);
  // Where to cut the cell across parameter `along`: at the knot or seam nearest its middle, so
  // that parts soon lie within one piece each way, else at the middle. None if it is too short.
  std::optional<double> CutOf(const Interval& interval, int along) const;

  const BSurface& surface_;
  const TrimmedFace& face_;
  std::vector<NetCell> cells_;
  std::vector<int> placed_;  // The parts known to lie wholly inside or outside, in that order.
  int proof_ = 0;
};

void NetTree::BeginProof() {
  ++proof_;
  CountWorkTakenAgain({.splinePoints = 1});
}

bool NetTree::Open(int i) {
  NetCell& cell = cells_[i];
  if (cell.firstChild < 0) {
    if (!Split(i)) return false;
  } else if (cell.splitIn != proof_) {
    CountWorkTakenAgain({.splinePoints = static_cast<std::uint64_t>(cell.childCount)});
  }
  cells_[i].splitIn = proof_;
  return true;
}

void NetTree::Add(const UVBox& box) {
  NetCell cell{box, HullNetOver(surface_, box), {}, {}, {}};
  // A net costs about what a point of the surface does, and a bound on a search's work must hold
  // this part of it too.
  CountSplineSurfacePointsTakenAgain(1);
  const HullNet& net = cell.net;
  for (const Vec3& point : net.points) cell.bounds.Add(point);
  if (!net.points.empty()) {
    const int rows = net.rows - 1, columns = net.columns - 1;
    const Vec3 across =
        Cross(net.At(rows, columns) - net.At(0, 0), net.At(0, columns) - net.At(rows, 0));
    const double length = Length(across);
    cell.normal = length > 0 && std::isfinite(length) ? across / length : Vec3{};
    if (cell.normal != Vec3{}) cell.thickness = ExtentAlong(net, cell.normal);
    cell.lengths = {Distance(net.At(0, 0), net.At(rows, 0)) +
                        Distance(net.At(0, columns), net.At(rows, columns)),
                    Distance(net.At(0, 0), net.At(0, columns)) +
                        Distance(net.At(rows, 0), net.At(rows, columns))};
  }
  cells_.push_back(std::move(cell));
}

std::optional<double> NetTree::CutOf(const Interval& interval, int along) const {
  const KnotVector direction(along == 0 ? surface_.u : surface_.v);
  const double least = 1e-9 * std::max(1.0, direction.Range().Length());
  if (!(interval.Length() > 2 * least)) return std::nullopt;
  const double middle = interval.Middle();
  const double shift = direction.Reduce(middle, Side::kAbove) - middle;
  const double period = direction.Period();
  std::optional<double> nearest;
  for (double knot : direction.Breaks()) {
    for (double turn : {-period, 0.0, period}) {
      const double cut = knot + turn - shift;
      const bool inside = cut > interval.low + least && cut < interval.high - least;
      if (inside && (!nearest || std::abs(cut - middle) < std::abs(*nearest - middle))) {
        nearest = cut;
      }
    }
  }
  return nearest.value_or(middle);
}

bool NetTree::Split(int i) {
  // Both ways, unless the part is much longer one way than the other.
  constexpr double kLong = 2;
  const UVBox box = cells_[i].box;
  const UV lengths = cells_[i].lengths;
  const std::array<bool, 2> acrossKnots = cells_[i].net.acrossKnots;
  std::optional<double> cutU = CutOf(box.u, 0), cutV = CutOf(box.v, 1);
  // A net across knots is not the part's own, and its corners say nothing of the part's shape:
  // such a cell is cut at its knots first.
  if (acrossKnots[0] || acrossKnots[1]) {
    if (!acrossKnots[0]) cutU.reset();
    if (!acrossKnots[1]) cutV.reset();
  } else if (cutU && cutV) {
    if (lengths.v > kLong * lengths.u) cutU.reset();
    if (lengths.u > kLong * lengths.v) cutV.reset();
  }
  if (!cutU && !cutV) return false;
  std::vector<Interval> us{box.u}, vs{box.v};
  if (cutU) us = {{box.u.low, *cutU}, {*cutU, box.u.high}};
  if (cutV) vs = {{box.v.low, *cutV}, {*cutV, box.v.high}};
  const int first = static_cast<int>(cells_.size());
  const FacePlace place = cells_[i].place;
  for (const Interval& u : us) {
    for (const Interval& v : vs) {
      Add({u, v});
      if (place == FacePlace::kInside || place == FacePlace::kOutside) {
        cells_.back().place = place;
        cells_.back().placeCost = cells_[i].placeCost;
        cells_.back().clearWithin = cells_[i].clearWithin;
        cells_.back().placedIn = proof_;
        placed_.push_back(static_cast<int>(cells_.size()) - 1);
      }
    }
  }
  cells_[i].firstChild = first;
  cells_[i].childCount = static_cast<int>(cells_.size()) - first;
  return true;
}

bool NetTree::IsClearOfTrims(int i, double margin) {
  NetCell& cell = cells_[i];
  if (margin <= cell.clearWithin) return true;
  if (margin >= cell.crossedWithin) return false;
  const bool clear = face_.IsClearOfTrims(cell.bounds.Inflated(margin));
  (clear ? cell.clearWithin : cell.crossedWithin) = margin;
  return clear;
}

bool NetTree::IsOffFace(int i, double margin) {
  const FacePlace place = cells_[i].place;
  const bool placed = place == FacePlace::kInside || place == FacePlace::kOutside;
  // A part placed inside or outside lies wholly on one side of the boundary, and so do its parts.
  if (!(placed && margin <= cells_[i].clearWithin) && !IsClearOfTrims(i, margin)) return false;
  NetCell& cell = cells_[i];
  if (!placed) {
    PlaceClearOfTrims(i);
  } else if (cell.placedIn != proof_) {
    CountWorkTakenAgain(cell.placeCost);
  }
  cell.placedIn = proof_;
  return cell.place == FacePlace::kOutside;
}

namespace {

// Whether the boxes have a stretch of a side in common. Parts cut from one box meet at the very
// numbers of their cuts.
bool ShareASide(const UVBox& a, const UVBox& b) {
  const auto overlap = [](const Interval& x, const Interval& y) {
    return std::min(x.high, y.high) > std::max(x.low, y.low);
  };
  const auto touch = [](const Interval& x, const Interval& y) {
    return x.high == y.low || y.high == x.low;
  };
  return (touch(a.u, b.u) && overlap(a.v, b.v)) || (touch(a.v, b.v) && overlap(a.u, b.u));
}

}  // namespace

// Each part lies within its net, so two parts clear of the trims with a side in common are one
// piece of the surface that no trim crosses, wholly inside the face or wholly outside it: a part
// takes its place from such a neighbour rather than from a search of its own. It counts again the
// work of the neighbour's search, which is what its own would have cost near enough, so that a
// bound on the work is reached where it would be without it.
void NetTree::PlaceClearOfTrims(int i) {
  NetCell& cell = cells_[i];
  const auto neighbour = std::ranges::find_if(
      placed_, [&](int other) { return ShareASide(cells_[other].box, cell.box); });
  if (neighbour != placed_.end()) {
    cell.place = cells_[*neighbour].place;
    cell.placeCost = cells_[*neighbour].placeCost;
    CountWorkTakenAgain(cell.placeCost);
  } else {
    const CountedWork before = CountedWorkSoFar();
    cell.place = face_.Covers(cell.box.Middle()) ? FacePlace::kInside : FacePlace::kOutside;
    cell.placeCost = CountedWorkSince(before);
  }
  placed_.push_back(i);
}

namespace {

// Whether a plane parts the nets with more than `margin` to spare: one across the axes, or one
// along the normal of either.
bool AreParted(const NetCell& a, const NetCell& b, double margin) {
  if (!a.bounds.Inflated(margin).Overlaps(b.bounds)) return true;
  const auto partedAlong = [&](const Interval& first, const Interval& second) {
    return first.high + margin < second.low || second.high + margin < first.low;
  };
  return (a.normal != Vec3{} && partedAlong(a.thickness, ExtentAlong(b.net, a.normal))) ||
         (b.normal != Vec3{} && partedAlong(ExtentAlong(a.net, b.normal), b.thickness));
}

enum class Parting { kApart, kMeet, kUnknown };
enum class Trimming { kNone, kToFaces };

// Whether the parts of the trees' surfaces, or with `kToFaces` those that hold some of their faces,
// are parted within the region; `kMeet` where two are found within the margin of each other.
Parting Part(NetTree& treeA, NetTree& treeB, double margin, const Box3& region, Trimming trimming) {
  constexpr int kMaxPairs = 16384;
  const bool toFaces = trimming == Trimming::kToFaces;
  std::vector<std::pair<int, int>> pairs{{0, 0}};
  for (int looked = 0; !pairs.empty(); ++looked) {
    if (looked == kMaxPairs) return Parting::kUnknown;
    const auto [i, j] = pairs.back();
    pairs.pop_back();
    const NetCell &cellA = treeA[i], &cellB = treeB[j];
    if (cellA.net.points.empty() || cellB.net.points.empty()) return Parting::kUnknown;
    if (!cellA.bounds.Overlaps(region) || !cellB.bounds.Overlaps(region)) continue;
    if (AreParted(cellA, cellB, margin) ||
        (toFaces && (treeA.IsOffFace(i, margin) || treeB.IsOffFace(j, margin)))) {
      continue;
    }
    // Parts that are both within the margin and not parted are taken to meet.
    const double sizeA = cellA.bounds.Diagonal(), sizeB = cellB.bounds.Diagonal();
    if (!(std::max(sizeA, sizeB) > margin)) return Parting::kMeet;
    const bool splitsA = sizeA >= sizeB;
    NetTree& tree = splitsA ? treeA : treeB;
    const int parent = splitsA ? i : j;
    if (!tree.Open(parent)) return Parting::kUnknown;
    const NetCell& split = tree[parent];
    for (int child = split.firstChild; child < split.firstChild + split.childCount; ++child) {
      pairs.push_back(splitsA ? std::pair{child, j} : std::pair{i, child});
    }
  }
  return Parting::kApart;
}

}  // namespace

bool StayApart(const TrimmedFace& a, const TrimmedFace& b, double margin, const Box3& region) {
  if (!HasNets(a) || !HasNets(b)) return false;
  FaceNets first(a), second(b);
  return StayApart(first, second, margin, region);
}

bool StayApart(FaceNets& a, FaceNets& b, double margin, const Box3& region) {
  if (!a.tree_ || !b.tree_) return false;
  // Telling where a part lies against its face costs more than its net, so it is asked only of
  // surfaces that meet; the nets made for the first try serve the second.
  const Parting surfaces = Part(*a.tree_, *b.tree_, margin, region, Trimming::kNone);
  return surfaces == Parting::kApart ||
         (surfaces == Parting::kMeet &&
          Part(*a.tree_, *b.tree_, margin, region, Trimming::kToFaces) == Parting::kApart);
}

bool HasNets(const TrimmedFace& face) {
  const UVBox box = face.ParameterBox();
  return face.GetSurface().As<BSurface>() && std::isfinite(box.u.Length()) &&
         std::isfinite(box.v.Length());
}

FaceNets::FaceNets(const TrimmedFace& face) : face_(face) {
  if (HasNets(face_)) tree_ = std::make_unique<NetTree>(*face_.GetSurface().As<BSurface>(), face_);
}

FaceNets::~FaceNets() = default;

void FaceNets::BeginProof() {
  if (tree_) tree_->BeginProof();
}

namespace {

// A stretch of an arc, in a box. A line or a conic is measured exactly along any direction; a
// stretch of a spline lies in the hull of its own control points; a curve known only point by
// point lies in a box given for it, as the trims of a face are told apart from a box by theirs.
struct ArcPiece {
  enum Kind { kExact, kHull, kBoxed };
  Kind kind = kBoxed;
  Interval range;
  Box3 box;
  std::vector<Vec3> hull;
  // Of a boxed piece, the spans of its curve that it runs over: from `firstSpan` up to `endSpan`.
  int firstSpan = 0;
  int endSpan = 0;
};

// The spans of a curve known only point by point, each in the box that its ends and turns give,
// as a face boxes such a trim's spans. Each is boxed once, when a piece over it is first made: the
// ends of the spans are where the curve's points are sought anyway, and are kept once found, so a
// box costs far less than intersecting the curve, which settles many points within each span.
class BoxedSpans {
 public:
  BoxedSpans(const Curve& curve, const Interval& range)
      : curve_(curve), ends_(curve.Spans(range)), boxes_(ends_.size() - 1) {}

  // The piece over the spans from `first` up to `end`; none where a span has no bounds.
  std::optional<ArcPiece> Piece(int first, int end) {
    ArcPiece piece{ArcPiece::kBoxed, {ends_[first], ends_[end]}, {}, {}, first, end};
    for (int i = first; i < end; ++i) {
      if (!boxes_[i]) {
        const Box3 box = curve_.Bounds({ends_[i], ends_[i + 1]});
        boxes_[i] = box.Inflated(RoundingMargin(box));
      }
      if (boxes_[i]->IsEmpty()) return std::nullopt;
      piece.box.Add(*boxes_[i]);
    }
    return piece;
  }

 private:
  const Curve& curve_;
  std::vector<double> ends_;
  std::vector<std::optional<Box3>> boxes_;
};

std::optional<ArcPiece> PieceOf(const Curve& curve, const Interval& range) {
  if (const BCurve* spline = curve.As<BCurve>()) {
    ArcPiece piece{ArcPiece::kHull, range, {}, HullPointsOver(*spline, range)};
    if (piece.hull.empty()) return std::nullopt;
    for (const Vec3& point : piece.hull) piece.box.Add(point);
    piece.box = piece.box.Inflated(RoundingMargin(piece.box));
    return piece;
  }
  const Box3 box = curve.Bounds(range);
  return ArcPiece{ArcPiece::kExact, range, box.Inflated(RoundingMargin(box)), {}};
}

// The first pieces of the arc, a spline's cut at its knots; none where the arc has no bounds. A
// curve known only point by point is found again at each point, which costs too much to cut it
// anywhere but at the ends of its spans: it stands in the box it is known by.
std::optional<std::vector<ArcPiece>> PiecesOf(const Arc& arc, const Box3& bounds) {
  if (!arc.curve.IsAnalytic() && !arc.curve.As<BCurve>()) {
    if (bounds.IsEmpty()) return std::nullopt;
    const int spans = static_cast<int>(arc.curve.Spans(arc.range).size()) - 1;
    return std::vector{ArcPiece{ArcPiece::kBoxed, arc.range, bounds, {}, 0, std::max(spans, 0)}};
  }
  std::vector<double> cuts{arc.range.low, arc.range.high};
  if (const BCurve* spline = arc.curve.As<BCurve>(); spline && !spline->periodic) {
    const KnotVector knots(*spline);
    const Interval range = knots.Range();
    // A spline is bounded by its points only over its own range.
    const double slack = 1e-12 * std::max(1.0, range.Length());
    if (arc.range.low < range.low - slack || arc.range.high > range.high + slack) {
      return std::nullopt;
    }
    for (double knot : knots.Breaks()) {
      if (knot > arc.range.low && knot < arc.range.high) cuts.push_back(knot);
    }
    std::ranges::sort(cuts);
  }
  std::vector<ArcPiece> pieces;
  for (size_t i = 1; i < cuts.size(); ++i) {
    std::optional<ArcPiece> piece = PieceOf(arc.curve, {cuts[i - 1], cuts[i]});
    if (!piece) return std::nullopt;
    pieces.push_back(std::move(*piece));
  }
  return pieces;
}

Interval ExtentAlong(const ArcPiece& piece, const Curve& curve, const Vec3& axis) {
  if (piece.kind == ArcPiece::kExact) {
    const Interval extent = curve.Extent(piece.range, axis);
    const double slack = RoundingMargin(piece.box);
    return {extent.low - slack, extent.high + slack};
  }
  if (piece.kind == ArcPiece::kHull) {
    Interval extent = Interval::Empty();
    for (const Vec3& point : piece.hull) extent.Add(Dot(point, axis));
    return extent;
  }
  const Vec3 middle = (piece.box.low + piece.box.high) / 2;
  const Vec3 half = (piece.box.high - piece.box.low) / 2;
  const double reach =
      std::abs(half.x * axis.x) + std::abs(half.y * axis.y) + std::abs(half.z * axis.z);
  return {Dot(middle, axis) - reach, Dot(middle, axis) + reach};
}

// Whether the part of the surface keeps farther than `margin` from every point within `within` of
// the plane: the whole net on one side of it, that far off.
bool ClearsPlane(const NetCell& cell, const Plane& plane, double margin, double within) {
  const Interval extent = ExtentAlong(cell.net, plane.frame.axis);
  const double level = Dot(plane.frame.origin, plane.frame.axis);
  const double reach = margin + within;
  return extent.low > level + reach || extent.high < level - reach;
}

}  // namespace

bool FaceNets::KeepClear(const Arc& arc, const Box3& bounds, double margin, const Box3& region,
                         std::span<const Surface> on, double within) {
  // Beyond this, intersecting the arc with the surface is mostly the cheaper way.
  constexpr int kMaxPairs = 256;
  constexpr double kBoxFinest = 8;
  if (!tree_ || !(arc.range.Length() >= 0)) return false;
  std::optional<std::vector<ArcPiece>> first = PiecesOf(arc, bounds);
  if (!first) return false;
  std::vector<ArcPiece>& pieces = *first;
  std::optional<BoxedSpans> spans;
  const bool cutsBoxed = !IsWorkBounded();
  std::vector<const Plane*> planes;
  for (const Surface& surface : on) {
    if (const Plane* plane = surface.As<Plane>()) planes.push_back(plane);
  }
  std::vector<std::pair<int, int>> pairs;  // A piece and a part of the surface.
  for (int i = 0; i < std::ssize(pieces); ++i) pairs.emplace_back(i, 0);
  NetTree& tree = *tree_;
  for (int looked = 0; !pairs.empty(); ++looked) {
    if (looked == kMaxPairs) return false;
    const auto [p, c] = pairs.back();
    pairs.pop_back();
    const ArcPiece& piece = pieces[p];
    const NetCell& cell = tree[c];
    if (cell.net.points.empty() || !std::isfinite(piece.box.Diagonal())) return false;
    if (!piece.box.Overlaps(region) || !cell.bounds.Overlaps(region)) continue;
    if (!piece.box.Inflated(margin).Overlaps(cell.bounds)) continue;
    const auto clears = [&](const Plane* plane) {
      return ClearsPlane(cell, *plane, margin, within);
    };
    if (std::ranges::any_of(planes, clears)) continue;
    if (cell.normal != Vec3{}) {
      const Interval ours = ExtentAlong(piece, arc.curve, cell.normal);
      const Interval& theirs = cell.thickness;
      if (ours.high + margin < theirs.low || theirs.high + margin < ours.low) continue;
    }
    const double pieceSize = piece.box.Diagonal();
    const double cellSize = cell.bounds.Diagonal();
    if (!(std::max(pieceSize, cellSize) > margin)) return false;
    // Halving a piece of the arc costs far less than a net, which costs about a point of the
    // surface.
    // A curve known only point by point is cut only where no work limit holds: its boxes count
    // other work than the intersection they spare.
    const bool boxed = piece.kind == ArcPiece::kBoxed;
    const bool canCut =
        boxed ? cutsBoxed && piece.endSpan - piece.firstSpan > 1 : piece.range.Length() > 0;
    // A box that cannot be cut is parted from a surface that runs through it by no finer parts.
    if (!canCut && kBoxFinest * cellSize < pieceSize) return false;
    bool cutsPiece = canCut && pieceSize >= cellSize;
    if (!cutsPiece && !tree.Open(c)) {
      if (!canCut) return false;
      cutsPiece = true;
    }
    if (cutsPiece) {
      if (boxed) {
        if (!spans) spans.emplace(arc.curve, arc.range);
        const int first = piece.firstSpan, end = piece.endSpan, middle = (first + end) / 2;
        std::optional<ArcPiece> low = spans->Piece(first, middle), high = spans->Piece(middle, end);
        if (!low || !high) return false;
        pieces.push_back(std::move(*low));
        pairs.emplace_back(static_cast<int>(pieces.size()) - 1, c);
        pieces.push_back(std::move(*high));
        pairs.emplace_back(static_cast<int>(pieces.size()) - 1, c);
        continue;
      }
      const Interval range = piece.range;
      const double middle = range.Middle();
      for (const Interval& half : {Interval{range.low, middle}, Interval{middle, range.high}}) {
        std::optional<ArcPiece> part = PieceOf(arc.curve, half);
        if (!part) return false;
        pieces.push_back(std::move(*part));
        pairs.emplace_back(static_cast<int>(pieces.size()) - 1, c);
      }
      continue;
    }
    const NetCell& split = tree[c];
    for (int child = split.firstChild; child < split.firstChild + split.childCount; ++child) {
      pairs.emplace_back(p, child);
    }
  }
  return true;
}

bool StaysClear(const Surface& surface, const UVBox& box, const Surface& other, double margin,
                const Box3& region) {
  constexpr int kMaxCells = 4096;
  // The sides of a cell may bulge out between the points that are measured.
  constexpr double kBulge = 1.25;
  if (!std::isfinite(box.u.Length()) || !std::isfinite(box.v.Length())) return false;
  std::vector<Cell> cells{WholeCell(surface, box)};
  SurfacePoints points(surface);
  for (int looked = 0; !cells.empty(); ++looked) {
    if (looked == kMaxCells) return false;
    const Cell cell = cells.back();
    cells.pop_back();
    const UV half = cell.box.Middle();
    const Vec3 middle = points.At(half);
    // The middles of the sides at low u, high u, low v and high v.
    const std::array<Vec3, 4> sides = {
        points.At({cell.box.u.low, half.v}), points.At({cell.box.u.high, half.v}),
        points.At({half.u, cell.box.v.low}), points.At({half.u, cell.box.v.high})};
    double reach = 0;
    for (const std::array<Vec3, 4>& points : {cell.corners, sides}) {
      for (const Vec3& point : points) reach = std::max(reach, Distance(point, middle));
    }
    if (!std::isfinite(reach)) return false;
    if (Box3::Around(middle).DistanceTo(region) > kBulge * reach) continue;
    const double clearance = std::abs(other.Project(middle).distance);
    if (!(clearance > margin)) return false;
    if (clearance > kBulge * reach + margin) continue;
    SplitCell(cell, middle, sides, cells);
  }
  return true;
}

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

namespace {

// One line of an iso-grid: where parameter `fixed` has `value`.
struct IsoLine {
  int fixed = 0;
  double value = 0;
};

std::vector<IsoLine> IsoLines(const UVBox& box, int count) {
  // Off the halves and quarters, where designs put their tangencies.
  constexpr double kOffset = 0.43;
  std::vector<IsoLine> lines;
  for (int fixed : {0, 1}) {
    for (int i = 0; i < count; ++i) lines.push_back({fixed, box[fixed].At((i + kOffset) / count)});
  }
  return lines;
}

// The parameters of a place on one of the surface's own iso-arcs. A B-surface's arc, or an
// offset's, runs by the surface's own parameter, and lies on the surface, or within the fit of its
// spline: the place's foot is the one found from its own parameters, and needs no search of the
// whole surface. Elsewhere the whole surface is searched.
UV ParametersOnIsoArc(const Surface& surface, const IsoLine& line, const Sounding& place) {
  if (surface.As<BSurface>() || surface.As<OffsetSurface>()) {
    const UV own = line.fixed == 0 ? UV{line.value, place.t} : UV{place.t, line.value};
    return surface.ProjectFrom(place.position, own).uv;
  }
  return surface.Project(place.position).uv;
}

}  // namespace

std::vector<Arc> IsoGrid(const Surface& surface, const UVBox& box, int count,
                         const PiecesWithin* pieces) {
  std::vector<Arc> arcs;
  for (const IsoLine& line : IsoLines(box, count)) {
    std::ranges::copy(IsoArcsWithin(surface, line.fixed, line.value, box, pieces),
                      std::back_inserter(arcs));
  }
  return arcs;
}

namespace {

// The box of the control points that shape the piece of the spline at the cell's low corner, in
// whose hull the piece lies.
Box3 PieceControlBounds(const BSurface& spline, const UVBox& cell) {
  const KnotVector u(spline.u), v(spline.v);
  const int uFirst = u.PieceAt(cell.u.low, Side::kAbove) - u.degree;
  const int vFirst = v.PieceAt(cell.v.low, Side::kAbove) - v.degree;
  Box3 bounds;
  for (int i = 0; i <= u.degree; ++i) {
    for (int j = 0; j <= v.degree; ++j) {
      bounds.Add(spline.points[(uFirst + i) * spline.v.Count() + vFirst + j]);
    }
  }
  return bounds.Inflated(RoundingMargin(bounds));
}

// The knots of one direction that fall inside the interval, with its ends.
std::vector<double> PieceCuts(const BSurface::Direction& direction, const Interval& interval) {
  std::vector<double> cuts{interval.low};
  for (double knot : KnotVector(direction).Breaks()) {
    if (knot > interval.low && knot < interval.high) cuts.push_back(knot);
  }
  cuts.push_back(interval.high);
  return cuts;
}

// Whether each polynomial piece of the spline lies in the hull of the control points that shape
// it, and the box is within the spline's range, without a period to wrap it.
bool PiecesAreHeldOver(const BSurface& spline, const UVBox& box) {
  const auto isPositive = [](double weight) { return weight > 0; };
  if (spline.u.periodic || spline.v.periodic || !std::ranges::all_of(spline.weights, isPositive)) {
    return false;
  }
  for (int i : {0, 1}) {
    const Interval whole = KnotVector(i == 0 ? spline.u : spline.v).Range();
    if (box[i].IsEmpty() || !(box[i].low >= whole.low && box[i].high <= whole.high)) return false;
  }
  return true;
}

}  // namespace

std::optional<UVBox> ParametersWithin(const Surface& surface, const UVBox& box,
                                      const Box3& region) {
  const auto* spline = surface.As<BSurface>();
  if (!spline || !PiecesAreHeldOver(*spline, box)) return box;
  UVBox within{Interval::Empty(), Interval::Empty()};
  const std::vector<double> us = PieceCuts(spline->u, box.u), vs = PieceCuts(spline->v, box.v);
  for (size_t i = 1; i < us.size(); ++i) {
    for (size_t j = 1; j < vs.size(); ++j) {
      const UVBox cell{{us[i - 1], us[i]}, {vs[j - 1], vs[j]}};
      if (!PieceControlBounds(*spline, cell).Overlaps(region)) continue;
      for (int k : {0, 1}) {
        within[k] = {std::min(within[k].low, cell[k].low), std::max(within[k].high, cell[k].high)};
      }
    }
  }
  if (within.u.IsEmpty()) return std::nullopt;
  return within;
}

std::optional<PiecesWithin> PiecesWithin::Of(const Surface& surface, const UVBox& box,
                                             const Box3& region) {
  const auto* spline = surface.As<BSurface>();
  if (!spline || !PiecesAreHeldOver(*spline, box)) return std::nullopt;
  PiecesWithin pieces;
  pieces.cuts_[0] = PieceCuts(spline->u, box.u);
  pieces.cuts_[1] = PieceCuts(spline->v, box.v);
  const auto& [us, vs] = pieces.cuts_;
  pieces.within_.assign((us.size() - 1) * (vs.size() - 1), false);
  for (size_t i = 1; i < us.size(); ++i) {
    for (size_t j = 1; j < vs.size(); ++j) {
      const UVBox cell{{us[i - 1], us[i]}, {vs[j - 1], vs[j]}};
      pieces.within_[pieces.IndexOf(i - 1, j - 1)] =
          PieceControlBounds(*spline, cell).Overlaps(region);
    }
  }
  return pieces;
}

void PiecesWithin::TakeInEnclosed() {
  const size_t rows = cuts_[0].size() - 1, columns = cuts_[1].size() - 1;
  // What is outside every piece within and reached from the border, through the sides of pieces:
  // two that touch at a corner only are parted there by the two within that share it.
  std::vector<bool> reached(within_.size(), false);
  std::vector<std::pair<size_t, size_t>> open;
  const auto reach = [&](size_t i, size_t j) {
    const size_t index = IndexOf(i, j);
    if (within_[index] || reached[index]) return;
    reached[index] = true;
    open.emplace_back(i, j);
  };
  for (size_t i = 0; i < rows; ++i) {
    reach(i, 0);
    reach(i, columns - 1);
  }
  for (size_t j = 0; j < columns; ++j) {
    reach(0, j);
    reach(rows - 1, j);
  }
  while (!open.empty()) {
    const auto [i, j] = open.back();
    open.pop_back();
    if (i > 0) reach(i - 1, j);
    if (i + 1 < rows) reach(i + 1, j);
    if (j > 0) reach(i, j - 1);
    if (j + 1 < columns) reach(i, j + 1);
  }
  for (size_t index = 0; index < within_.size(); ++index) {
    if (!reached[index]) within_[index] = true;
  }
}

std::vector<Interval> PiecesWithin::Stretches(int fixed, double value) const {
  const std::vector<double>& across = cuts_[fixed];
  const std::vector<double>& along = cuts_[1 - fixed];
  // A line on a cut between two rows of pieces lies in both; either holds its points.
  const auto after = std::ranges::upper_bound(across, value);
  const size_t row = std::clamp<size_t>(after - across.begin(), 1, across.size() - 1) - 1;
  std::vector<Interval> stretches;
  for (size_t k = 0; k + 1 < along.size(); ++k) {
    if (!within_[fixed == 0 ? IndexOf(row, k) : IndexOf(k, row)]) continue;
    if (!stretches.empty() && stretches.back().high == along[k]) {
      stretches.back().high = along[k + 1];
    } else {
      stretches.push_back({along[k], along[k + 1]});
    }
  }
  return stretches;
}

std::vector<Arc> IsoArcsWithin(const Surface& surface, int fixed, double value, const UVBox& box,
                               const PiecesWithin* pieces) {
  std::vector<Arc> arcs;
  if (!pieces) {
    if (const std::optional<Arc> arc = IsoArc(surface, fixed, value, box)) arcs.push_back(*arc);
    return arcs;
  }
  for (const Interval& stretch : pieces->Stretches(fixed, value)) {
    UVBox part = box;
    part[1 - fixed] = {std::max(stretch.low, box[1 - fixed].low),
                       std::min(stretch.high, box[1 - fixed].high)};
    if (!(part[1 - fixed].Length() > 0)) continue;
    if (const std::optional<Arc> arc = IsoArc(surface, fixed, value, part)) arcs.push_back(*arc);
  }
  return arcs;
}

size_t StationarySurveySpans(const Surface& surface, const UVBox& box) {
  const size_t spans = surface.Spans(0, box.u).size() + surface.Spans(1, box.v).size();
  return static_cast<size_t>(SeedCurveCount(surface, box)) * spans;
}

std::vector<Vec3> StationaryPoints(const Surface& surface, const UVBox& box, const Surface& other,
                                   const PiecesWithin* seeds, SeedTurns turns) {
  std::vector<Vec3> points;
  if (surface.As<Plane>() && other.As<Plane>()) return points;
  if (const auto* sphere = surface.As<Sphere>()) {
    AddPolesOfBall(sphere->frame.origin, sphere->radius, other, points);
  } else if (const std::optional<Tube> tube = TubeOf(surface)) {
    const Torus* torus = surface.As<Torus>();
    const double shift = torus && torus->majorRadius < 0 ? kPi : 0;
    points = StationaryOnTube(
        *tube, torus ? Interval{box.u.low + shift, box.u.high + shift} : box.v, other);
    std::erase_if(points, [&](const Vec3& p) { return !surface.Contains(p, kSameSolution); });
  } else {
    // Starts from the turns of the distance along a few curves.
    for (const IsoLine& line : IsoLines(box, SeedCurveCount(surface, box))) {
      for (const Arc& arc : IsoArcsWithin(surface, line.fixed, line.value, box, seeds)) {
        for (const Sounding& sounding : LevelPlaces(arc, other, turns)) {
          const UV start = ParametersOnIsoArc(surface, line, sounding);
          if (const std::optional<Vec3> point = StationaryNear(surface, start, other)) {
            AddOnce(*point, points);
          }
        }
      }
    }
  }
  AddCornersOfDistance(surface, box, other, points);
  return points;
}

}  // namespace corvane
