#include "change/vertex_split.h"

#include <algorithm>
#include <limits>
#include <numbers>

#include "change/contact.h"
#include "change/follower.h"
#include "corvane/geom/intersect.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// Every triangulation of up to eight faces is tried. Beyond that, only the shortest few of each
// part of the ring are taken further.
constexpr int kExhaustiveRing = 8;
constexpr std::size_t kFewWays = 12;
constexpr int kLargestRing = 48;

constexpr double kSamePoint = 4 * kLinearTolerance;
// Spokes and sides within this angle of one direction are taken to run along it, as surfaces are
// taken to be ruled along it (`IsRuledAlong`): between them no corner can be found with any
// accuracy.
constexpr double kRuledAngle = kSmoothAngle;
// Faces that a file writes as touching along an edge may meet at up to this angle, and lie as far
// apart as the tolerance of the edge's vertex.
constexpr double kTouchingAngle = 1e-3;

// Points taken along the rest of an edge when a face's boundary is followed past a corner.
constexpr int kCurveSamples = 8;

// Whether two segments cross, seen along `normal`.
bool Cross2d(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal) {
  const auto straddles = [&](const Vec3& from, const Vec3& to, const Vec3& p, const Vec3& q) {
    const Vec3 side = Unit(Cross(normal, to - from));
    const double first = Dot(p - from, side), second = Dot(q - from, side);
    return std::min(first, second) < -kLinearTolerance &&
           std::max(first, second) > kLinearTolerance;
  };
  return straddles(a, b, c, d) && straddles(c, d, a, b);
}

// Whether the path turns back at `turn` along the way it came, so near that the face between
// the two stretches is no wider than the tolerance: the shorter one ends within the tolerance of
// the line of the longer.
bool DoublesBack(const Vec3& from, const Vec3& turn, const Vec3& to) {
  const Vec3 in = turn - from, out = to - turn;
  if (Length(Unit(in) + Unit(out)) < kSmoothAngle) return true;
  if (Dot(in, out) >= 0) return false;
  const bool inIsLonger = Length(in) >= Length(out);
  const Vec3 along = Unit(inIsLonger ? in : out);
  const Vec3 end = inIsLonger ? to - turn : from - turn;
  return Length(end - Dot(end, along) * along) <= kLinearTolerance;
}

int CountCrossings(const std::vector<Vec3>& path, const Vec3& normal) {
  int count = 0;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const bool doublesBack = i > 1 && DoublesBack(path[i - 2], path[i - 1], path[i]);
    count += doublesBack;
    for (std::size_t j = 1; j + 1 < i; ++j) {
      count += Cross2d(path[i - 1], path[i], path[j - 1], path[j], normal);
    }
  }
  return count;
}

class Planner {
 public:
  Planner(Solver& solver, Id vertex, const FollowWork* work, CornerRuns runs)
      : vertex_(vertex),
        work_(work),
        runs_(runs),
        solver_(solver),
        draft_(solver.GetDraft()),
        ring_(draft_.FinsFrom(vertex)),
        size_(ring_.size()) {
    for (Fin fin : ring_) {
      const DraftEdge& edge = draft_.Edge(fin.edge);
      faces_.push_back(draft_.FaceOf(fin));
      ends_.push_back(edge.arc.curve ? edge.PointAt(fin.positive ? 0 : 1)
                                     : draft_.Vertex(vertex).position);
    }
  }

  std::vector<VertexSplit> Run(GYX_grow grow, Solver* ahead) {
    if (size_ < 3 || size_ > kLargestRing) return {};
    std::vector<VertexSplit> splits = PlannedWays();
    // A way without faults is taken before a spoke is run on; one with faults, or one that leaves
    // a new edge lying along a face that is not its own, only after.
    if (std::ranges::all_of(splits, [&](const VertexSplit& split) {
          return split.faults > 0 || LeavesATouch(split);
        })) {
      if (std::vector<VertexSplit> runOn = RunOnWays(); !runOn.empty()) return runOn;
    }
    std::map<Way, int> faultsAhead;
    if (ahead && TieOnFaults(splits)) {
      for (const VertexSplit& split : Planner(*ahead, vertex_, work_, runs_).Run(grow, nullptr)) {
        faultsAhead.emplace(WayOf(split), split.faults);
      }
    }
    const auto faultsThere = [&](const VertexSplit& split) {
      if (faultsAhead.empty()) return 0;
      const auto found = faultsAhead.find(WayOf(split));
      return found == faultsAhead.end() ? std::numeric_limits<int>::max() : found->second;
    };
    const int preference = grow == GYX_grow_moving_c ? -1 : grow == GYX_grow_fixed_c ? 1 : 0;
    // A way with a corner run along a spoke is taken only where the others all have faults.
    std::ranges::stable_sort(splits, {}, [&](const VertexSplit& split) {
      const bool runs = HasRunCorner(split);
      const int rank = split.faults > 0 ? 2 : runs ? 1 : 0;
      return std::tuple(rank, split.faults, runs, faultsThere(split),
                        preference * CountMovingCorners(split), split.length);
    });
    return splits;
  }

 private:
  // The ways of corners, each with its faults counted.
  std::vector<VertexSplit> PlannedWays() {
    std::vector<VertexSplit> splits = WaysBetween(0, size_ - 1);
    for (VertexSplit& split : splits) {
      split.ring = ring_;
      for (int face = 0; face < size_; ++face) {
        if (!IsAtARunCorner(split, face)) split.faults += CountFaults(split, face);
      }
    }
    return splits;
  }

  // Whether a new edge of the split lies within the room in which the body holds the vertex of a
  // face of the ring that is not one of its own, all the way from the corner where they meet to
  // the other: as where a wall stands some tenths of a micron proud of the one below it, as a file
  // may write them, and a ledge beside them moves down, so that the new edge runs down the wall
  // above just off the face of the one below. That face would touch the edge along its length with
  // no edge of its own there, which no sound body has; their seam runs on down instead.
  bool LeavesATouch(const VertexSplit& split) const {
    const double room = Room();
    if (room <= kLinearTolerance) return false;
    for (const VertexSplit::Corner& near : split.corners) {
      for (const VertexSplit::Corner& far : split.corners) {
        if (&near == &far || Distance(near.position, far.position) <= 2 * room) continue;
        const auto shared = [&](int face) { return std::ranges::count(far.faces, face) > 0; };
        if (std::ranges::count_if(near.faces, shared) != 2) continue;
        for (int face : near.faces) {
          if (shared(face) || faces_[face] == kOutside) continue;
          const Surface& surface = solver_.ShapeOf(faces_[face]).surface;
          const bool along = std::ranges::all_of(std::array{0.5, 1.0}, [&](double fraction) {
            const Vec3 point = Lerp(near.position, far.position, fraction);
            return std::abs(surface.SignedDistance(point)) <= room;
          });
          if (along) return true;
        }
      }
    }
    return false;
  }

  // The faces of each corner of a split: the same ways of splitting the same ring have them alike.
  using Way = std::vector<std::array<int, 3>>;

  static Way WayOf(const VertexSplit& split) {
    Way way;
    for (const VertexSplit::Corner& corner : split.corners) way.push_back(corner.faces);
    std::ranges::sort(way);
    return way;
  }

  static bool HasRunCorner(const VertexSplit& split) {
    return std::ranges::any_of(
        split.corners, [](const VertexSplit::Corner& corner) { return corner.along != kNone; });
  }

  // The boundary of such a face doubles back along the spoke, and is not to be counted.
  static bool IsAtARunCorner(const VertexSplit& split, int face) {
    return std::ranges::any_of(split.corners, [&](const VertexSplit::Corner& corner) {
      return corner.along != kNone && std::ranges::count(corner.faces, face);
    });
  }

  static bool TieOnFaults(const std::vector<VertexSplit>& splits) {
    if (splits.size() < 2) return false;
    const int fewest = std::ranges::min(splits, {}, &VertexSplit::faults).faults;
    return std::ranges::count(splits, fewest, &VertexSplit::faults) > 1;
  }

  // The triangulations of the faces from `first` to `last`, closed by an edge between those two.
  const std::vector<VertexSplit>& WaysBetween(int first, int last) {
    const auto [entry, isNew] = ways_.try_emplace({first, last});
    std::vector<VertexSplit>& ways = entry->second;
    if (!isNew) return ways;
    if (last == first + 1) return ways = {{}};

    for (int middle = first + 1; middle < last; ++middle) {
      Id along = kNone;
      std::optional<Vec3> position = FindCornerOnATouch({first, middle, last});
      const bool onATouch = position.has_value();
      if (!position) position = FindCorner({first, middle, last});
      if (!position) position = FindCornerOfFacesThatStay({first, middle, last});
      if (!position) {
        position = RunCorner({first, middle, last}, runs_ == CornerRuns::kNever, along);
      }
      if (!position) continue;
      for (const VertexSplit& before : WaysBetween(first, middle)) {
        for (const VertexSplit& after : WaysBetween(middle, last)) {
          VertexSplit& way = ways.emplace_back();
          for (const VertexSplit* part : {&before, &after}) {
            if (part->corners.empty()) continue;
            way.corners.insert(way.corners.end(), part->corners.begin(), part->corners.end());
            way.length += part->length + Distance(part->corners.back().position, *position);
          }
          way.corners.push_back({{first, middle, last}, *position, along, onATouch});
        }
      }
    }
    if (size_ > kExhaustiveRing && ways.size() > kFewWays) {
      std::ranges::stable_sort(ways, {}, &VertexSplit::length);
      ways.resize(kFewWays);
    }
    return ways;
  }

  // The fin between two faces that are neighbours in the ring.
  std::optional<int> SpokeBetween(int a, int b) const {
    if ((a + 1) % size_ == b) return b;
    return (b + 1) % size_ == a ? std::optional(a) : std::nullopt;
  }

  // The room within which the body as given holds the vertex.
  double Room() const {
    const DraftVertex& vertex = draft_.Vertex(vertex_);
    return vertex.heldWithin.value_or(vertex.tolerance);
  }

  // Faces that all stay meet where the body has them, and the vertex lies on each of them within
  // the room in which the body holds it. Where two of them only touch, as a file writes a wall some
  // tenths of a micron off the one that it runs on into, they meet a third to within that room and
  // no closer: as where a ledge that narrows to nothing between them is raised, and leaves the
  // corner of the faces that stay where the vertex was.
  std::optional<Vec3> FindCornerOfFacesThatStay(const std::array<int, 3>& corner) {
    if (Room() <= kLinearTolerance) return std::nullopt;
    const bool stay = std::ranges::all_of(corner, [&](int face) {
      return faces_[face] != kOutside && !solver_.IsPlaced(faces_[face]);
    });
    return stay ? FindCorner(corner, Room()) : std::nullopt;
  }

  // Two faces that stay and are not neighbours in the ring may only touch at a vertex that the
  // body holds loosely: as a file writes a wall that a round runs into tangentially some tenths of
  // a micron off it, where a ledge between them narrows to nothing. Their surfaces cross only where
  // the round has parted from the wall by that much, tens of microns along, and no edge between
  // them could run to a corner found there. A face that moves meets them where they touch: the
  // corner is the point of that face and of the one of the two that the vertex lies nearer which
  // is nearest the vertex, where the other lies within the room and still touches.
  std::optional<Vec3> FindCornerOnATouch(const std::array<int, 3>& corner) {
    const double room = Room();
    if (room <= kLinearTolerance) return std::nullopt;
    const auto stays = [&](int face) {
      return faces_[face] != kOutside && !solver_.IsPlaced(faces_[face]);
    };
    std::optional<int> moving;
    for (int i = 0; i < 3; ++i) {
      const int a = corner[(i + 1) % 3], b = corner[(i + 2) % 3];
      if (faces_[corner[i]] != kOutside && !stays(corner[i]) && stays(a) && stays(b) &&
          faces_[a] != faces_[b] && !SpokeBetween(a, b)) {
        moving = i;
      }
    }
    if (!moving) return std::nullopt;
    std::array<Surface, 2> pair{solver_.ShapeOf(faces_[corner[(*moving + 1) % 3]]).surface,
                                solver_.ShapeOf(faces_[corner[(*moving + 2) % 3]]).surface};
    const auto touches = [&](const Vec3& point) {
      const SurfaceFoot first = pair[0].Project(point), second = pair[1].Project(point);
      return std::abs(first.distance) <= room && std::abs(second.distance) <= room &&
             AreParallel(first.normal, second.normal, kTouchingAngle);
    };
    const Vec3& at = draft_.Vertex(vertex_).position;
    if (!touches(at)) return std::nullopt;
    if (std::abs(pair[1].SignedDistance(at)) < std::abs(pair[0].SignedDistance(at))) {
      std::swap(pair[0], pair[1]);
    }
    if (work_) work_->RequireWorkLeft();
    const PointConditions conditions{
        .surfaces = {solver_.ShapeOf(faces_[corner[*moving]]).surface, pair[0]}};
    const std::optional<Vec3> point = conditions.SolveFrom(at);
    return point && touches(*point) ? point : std::nullopt;
  }

  std::optional<Vec3> FindCorner(const std::array<int, 3>& corner,
                                 double tolerance = kLinearTolerance) {
    PointConditions conditions{.tolerance = tolerance};
    Vec3 spokeSum, sideSum;
    int spokes = 0;
    std::vector<std::pair<Id, Id>> diagonals;
    std::vector<Curve> branches;
    Ids faces, smooth;  // Those of the corner, and those of its smooth spokes that have curves.
    for (int i = 0; i < 3; ++i) {
      const int a = corner[i], b = corner[(i + 1) % 3];
      if (faces_[a] == faces_[b]) return std::nullopt;
      if (faces_[a] != kOutside) faces.push_back(faces_[a]);
      sideSum += Lerp(ends_[a], ends_[(a + 1) % size_], 0.5);
      if (const std::optional<int> spoke = SpokeBetween(a, b)) {
        const Solver::Guide& guide = solver_.GuideOf(ring_[*spoke].edge);
        if (guide.torn) return std::nullopt;
        if (guide.curve) {
          conditions.curves.push_back(guide.curve);
          const bool twoFaces = faces_[a] != kOutside && faces_[b] != kOutside;
          if (twoFaces && !guide.sharpened &&
              (guide.almostSmooth || IsSmooth(draft_, draft_.Edge(ring_[*spoke].edge)))) {
            smooth.insert(smooth.end(), {faces_[a], faces_[b]});
          }
        } else if (const std::optional<Curve> branch = BranchOf(*spoke)) {
          branches.push_back(*branch);
        }
        spokeSum += ends_[*spoke];
        ++spokes;
      } else if (faces_[a] != kOutside && faces_[b] != kOutside) {
        diagonals.emplace_back(faces_[a], faces_[b]);
      }
    }

    // Where one spoke's faces meet smoothly, its curve can hold the corner in their place: they
    // only touch along it, and as a file writes them they may lie some tenths of a micron off it,
    // within the edge's tolerance, so that no point lies on them and on it to the linear
    // tolerance. The corner is then sought on the curve and the third face's surface, where it
    // cannot be found on all of them near where it was. So it is where they stay and meet almost
    // smoothly: a few tenths of a micron between them put the point where their surfaces cross
    // tens of microns along from their edge, and the edge could reach no corner found there.
    const auto isTouching = [&](Id face) { return std::ranges::count(smooth, face) > 0; };
    const bool heldByCurve = smooth.size() == 2 && !std::ranges::all_of(faces, isTouching);
    PointConditions alongCurve = conditions;
    for (Id face : faces) {
      const Surface& surface = solver_.ShapeOf(face).surface;
      conditions.surfaces.push_back(surface);
      if (!isTouching(face)) alongCurve.surfaces.push_back(surface);
    }
    const Vec3 start = spokes > 0 ? spokeSum / spokes : sideSum / 3;
    const auto spend = [&] {
      if (work_) work_->RequireWorkLeft();
    };
    const auto solveFrom = [&](const Vec3& from) -> std::optional<Vec3> {
      spend();
      if (!branches.empty()) {
        PointConditions held = conditions;
        held.curves.insert(held.curves.end(), branches.begin(), branches.end());
        if (const std::optional<Vec3> point = held.SolveFrom(from)) return point;
      }
      PointConditions touching = conditions;
      for (const auto& [a, b] : diagonals) {
        const auto touch = TouchCurve(solver_.ShapeOf(a).surface, solver_.ShapeOf(b).surface, from);
        if (touch) touching.curves.push_back(*touch);
      }
      if (touching.curves.size() > conditions.curves.size()) {
        if (const std::optional<Vec3> point = touching.SolveNear(from, spend)) return point;
      }
      if (heldByCurve && !conditions.SolveFrom(from)) {
        if (const std::optional<Vec3> point = alongCurve.SolveFrom(from)) return point;
      }
      return conditions.SolveNear(from, spend);
    };
    // A face that rises through another crosses the lines of its neighbours on both sides of the
    // vertex, and the search from the vertex may reach either. The corner lies on the edges that
    // are there, so one behind them is searched for again as far the other way.
    const std::optional<Vec3> point = solveFrom(start);
    if (!point || !IsBehindSpokes(corner, *point)) return point;
    const std::optional<Vec3> ahead = solveFrom(2 * start - *point);
    return ahead && !IsBehindSpokes(corner, *ahead) ? ahead : point;
  }

  // Two faces that stay and meet smoothly along a spoke may go on touching past the vertex, where
  // a face that moves away from between them ended their edge: as a ledge that narrows to nothing
  // where the walls above and below it become flush is moved down between them. The faces still
  // meet at one point further on, which the spoke's curve does not reach, and no corner of three
  // is found there, for two faces that only touch meet a third at no point of their own. The vertex
  // goes on to that point, and the spoke is run on to it along the touch. That is sought only at a
  // vertex that the body as given holds loosely, where the faces of a file touch only to within
  // some tenths of a micron, and the points between are held within that room.
  std::vector<VertexSplit> RunOnWays() {
    const double room = Room();
    if (room <= kLinearTolerance) return {};
    std::vector<VertexSplit> ways;
    for (int spoke = 0; spoke < size_; ++spoke) {
      if (const std::optional<Vec3> to = RunOnTo(spoke, room)) {
        ways.push_back({.ring = ring_,
                        .runOn = VertexSplit::RunOn{spoke, ends_[spoke], *to},
                        .length = Distance(ends_[spoke], *to)});
      }
    }
    std::ranges::stable_sort(ways, {}, &VertexSplit::length);
    return ways;
  }

  std::optional<Vec3> RunOnTo(int spoke, double room) {
    const Id before = faces_[(spoke + size_ - 1) % size_], after = faces_[spoke];
    if (before == kOutside || after == kOutside || before == after) return std::nullopt;
    if (solver_.IsPlaced(before) || solver_.IsPlaced(after)) return std::nullopt;
    const DraftEdge& edge = draft_.Edge(ring_[spoke].edge);
    // The faces of an exact spoke are tangent along it. Those of a loose one may meet there at the
    // angle at which they touch, and never do where they meet less than almost smoothly.
    const auto isSmoothAt = [&](double angle) {
      return IsSmooth(draft_, edge, edge.tolerance > 0 ? angle : kSmoothAngle);
    };
    if (!edge.arc.curve || edge.start == edge.end || !isSmoothAt(kAlmostSmoothAngle)) {
      return std::nullopt;
    }
    const Solver::Guide& guide = solver_.GuideOf(ring_[spoke].edge);
    if (guide.torn || !guide.curve) return std::nullopt;

    PointConditions conditions{.tolerance = room};
    for (Id face : Ids(faces_)) {
      if (face == kOutside) continue;
      const Surface& surface = solver_.ShapeOf(face).surface;
      if (!std::ranges::count(conditions.surfaces, surface)) conditions.surfaces.push_back(surface);
    }
    for (int other = 0; other < size_; ++other) {
      if (other == spoke) continue;
      const Solver::Guide& held = solver_.GuideOf(ring_[other].edge);
      if (held.torn) return std::nullopt;
      if (held.curve) conditions.curves.push_back(held.curve);
    }
    if (work_) work_->RequireWorkLeft();
    const Vec3& from = ends_[spoke];
    const std::optional<Vec3> to = conditions.SolveFrom(draft_.Vertex(vertex_).position);
    if (!to || conditions.Gap(*to) > room || Distance(*to, from) <= kSamePoint) return std::nullopt;
    if (guide.curve.Project(*to).distance <= room) return std::nullopt;
    // The edge runs on; it does not turn back along itself, and the vertex goes on along the
    // other spokes, not back past their start: there it would leave a face between two of them.
    if (Dot(Unit(*to - from), draft_.Heading(ring_[spoke])) > std::cos(kRuledAngle)) {
      return std::nullopt;
    }
    for (int other = 0; other < size_; ++other) {
      if (other == spoke || !draft_.Edge(ring_[other].edge).arc.curve) continue;
      if (Dot(*to - ends_[other], draft_.Heading(ring_[other])) < -kSamePoint) return std::nullopt;
    }
    // The faces touch along the spoke and all along the run, as near as they then are to being one.
    const double turn = TouchingAngle(room, Distance(from, *to));
    if (!isSmoothAt(turn)) return std::nullopt;
    const OrientedSurface &left = solver_.ShapeOf(before), &right = solver_.ShapeOf(after);
    const bool touches = std::ranges::all_of(kSampleFractions, [&](double fraction) {
      const Vec3 point = Lerp(from, *to, fraction);
      return std::abs(left.surface.SignedDistance(point)) <= room &&
             std::abs(right.surface.SignedDistance(point)) <= room &&
             AreParallel(NormalOf(left, point), NormalOf(right, point), turn);
    });
    return touches ? to : std::nullopt;
  }

  // Where the new surfaces of a spoke's faces meet in more than one curve, the one that the spoke's
  // edge lies along. Such curves may cross near the vertex, as those of two rounds of one radius
  // do where both touch the same face; the corner must lie on the curve that the rest of the edge
  // follows, or no edge reaches it. None where the surfaces meet in a single curve or in none
  // that is known in closed form.
  std::optional<Curve> BranchOf(int spoke) {
    const auto [entry, isNew] = branches_.try_emplace(spoke);
    if (!isNew) return entry->second;
    const DraftEdge& edge = draft_.Edge(ring_[spoke].edge);
    const Id before = faces_[(spoke + size_ - 1) % size_], after = faces_[spoke];
    if (!edge.arc.curve || before == kOutside || after == kOutside) return std::nullopt;
    const auto meeting = IntersectInClosedForm(solver_.ShapeOf(before).surface,
                                               solver_.ShapeOf(after).surface);
    if (!meeting || meeting->coincident || meeting->branches.size() < 2) return std::nullopt;
    const Vec3 middle = edge.PointAt(0.5);
    return entry->second =
               std::ranges::min(meeting->branches, {}, [&](const IntersectionBranch& branch) {
                 return branch.arc.curve.Project(middle).distance;
               }).arc.curve;
  }

  // The far end of the spoke along which a corner of three faces that are ruled along one
  // direction runs, and the spoke's edge as `along`; none if the corner is not such a one. Two
  // spokes of the corner run that way, one each way from the vertex, with a face between them.
  // Seen along that direction, each face leaves the line that they shared on one side. As that
  // line parts, the face whose side lies between the other two is cut short by the one beyond
  // it, which takes the place of its spoke: the outer two go on meeting.
  // Where `onlyBesideSeams`, only a corner cut short beside a smooth edge runs.
  std::optional<Vec3> RunCorner(const std::array<int, 3>& corner, bool onlyBesideSeams,
                                Id& along) const {
    std::vector<int> spokes;
    for (int i = 0; i < 3; ++i) {
      if (faces_[corner[i]] == kOutside) return std::nullopt;
      if (const std::optional<int> spoke = SpokeBetween(corner[i], corner[(i + 1) % 3])) {
        spokes.push_back(*spoke);
      }
    }
    // A new spoke that has no curve yet has no way that it runs.
    if (spokes.size() != 2 || std::ranges::any_of(spokes, [&](int spoke) {
          return !draft_.Edge(ring_[spoke].edge).arc.curve;
        })) {
      return std::nullopt;
    }
    const Vec3 way = draft_.Heading(ring_[spokes[0]]);
    if (Dot(way, draft_.Heading(ring_[spokes[1]])) > -1 + kRuledAngle) return std::nullopt;
    const Vec3& at = draft_.Vertex(vertex_).position;
    // The side of each face, square to the way: a face lies anticlockwise of its own fin.
    std::array<Vec3, 3> sides;
    for (int i = 0; i < 3; ++i) {
      const int face = corner[i];
      const OrientedSurface& shape = solver_.ShapeOf(faces_[face]);
      if (!IsRuledAlong(shape.surface, way)) return std::nullopt;
      const bool isFirst = std::ranges::count(spokes, face) > 0;
      const int spoke = isFirst ? face : (face + 1) % size_;
      if (!isFirst && !std::ranges::count(spokes, spoke)) return std::nullopt;
      const Vec3 side = Cross(NormalOf(shape, at), draft_.Heading(ring_[spoke]));
      sides[i] = Unit(isFirst ? side : -1 * side);
    }
    for (int middle = 0; middle < 3; ++middle) {
      const Vec3 &before = sides[(middle + 2) % 3], &after = sides[(middle + 1) % 3];
      const double span = Angle(before, after);
      // Two faces that meet smoothly along the line leave it on either side of each other.
      const std::optional<int> seam =
          SpokeBetween(corner[(middle + 2) % 3], corner[(middle + 1) % 3]);
      const bool isTangentPair = seam && IsSmooth(draft_, draft_.Edge(ring_[*seam].edge));
      if (!isTangentPair && (onlyBesideSeams || span >= std::numbers::pi - kRuledAngle ||
                             std::abs(Angle(before, sides[middle]) + Angle(sides[middle], after) -
                                      span) > kRuledAngle)) {
        continue;
      }
      // The face between the two spokes is never the one cut short: it has no spoke of its own.
      const int face = corner[middle];
      std::vector<int> own;
      for (int spoke : spokes) {
        if (spoke == face || spoke == (face + 1) % size_) own.push_back(spoke);
      }
      if (isTangentPair) {
        if (own.size() != 1) continue;
        // Its neighbour across that spoke is the one of the pair that it leaves.
        const int left = own.front() == face ? (face + size_ - 1) % size_ : (face + 1) % size_;
        const auto leftAt = std::ranges::find(corner, left);
        if (leftAt == corner.end() ||
            !CrossesOnTheOtherSide(face, *seam, sides[leftAt - corner.begin()])) {
          continue;
        }
      }
      if (own.size() != 1) return std::nullopt;
      const Fin run = ring_[own.front()];
      const Id far = draft_.End(run);
      if (far == vertex_ || far == kNone) return std::nullopt;
      along = run.edge;
      return draft_.Vertex(far).position;
    }
    return std::nullopt;
  }

  // Where two faces of a corner meet smoothly along the line that the three shared, seen along
  // the way each leaves it on the other's side, as a flat side turns into a bend. Once the third
  // face and that seam have moved apart, the face crosses the line square to the seam, from its
  // point nearest the vertex, beside one of the two only: the other, which it no longer reaches,
  // is cut short. Whether the face crosses beside the other than the one whose side is `side`.
  bool CrossesOnTheOtherSide(int face, int seam, const Vec3& side) const {
    Vec3 at = draft_.Vertex(vertex_).position;
    // Faces ruled along one way meet in lines.
    if (const Curve& guide = solver_.GuideOf(ring_[seam].edge).curve; guide.As<Line>()) {
      at = guide.Project(at).position;
    }
    const Surface& surface = solver_.ShapeOf(faces_[face]).surface;
    const double offset = surface.SignedDistance(at);
    if (std::abs(offset) <= kLinearTolerance) return false;
    const double reach = std::abs(offset);
    const double rise = surface.SignedDistance(at + reach * side) - offset;
    // Where it runs along the side, it crosses on neither.
    if (std::abs(rise) <= 1e-3 * reach) return false;
    return (offset > 0) == (rise > 0);
  }

  // Whether the point lies back along a spoke of the corner, past the vertex that it leaves. A new
  // spoke that has no curve yet has no way that it leaves.
  bool IsBehindSpokes(const std::array<int, 3>& corner, const Vec3& point) const {
    for (int i = 0; i < 3; ++i) {
      const std::optional<int> spoke = SpokeBetween(corner[i], corner[(i + 1) % 3]);
      if (!spoke || !draft_.Edge(ring_[*spoke].edge).arc.curve) continue;
      if (Dot(point - ends_[*spoke], draft_.Heading(ring_[*spoke])) < -kSamePoint) return true;
    }
    return false;
  }

  // The far end of a spoke that starts at `from`, as if it were straight. None if nothing is left.
  std::optional<Vec3> FarEnd(int spoke, const Vec3& from) const {
    const DraftEdge& edge = draft_.Edge(ring_[spoke].edge);
    if (!edge.arc.curve) return draft_.Vertex(draft_.End(ring_[spoke])).position;
    const Vec3 heading = draft_.Heading(ring_[spoke]);
    const double left = RoughLength(edge.arc) - Dot(from - ends_[spoke], heading);
    return left > 0 ? std::optional(from + left * heading) : std::nullopt;
  }

  // Follows the face's boundary from one of its spokes, through its corners, to the other.
  int CountFaults(const VertexSplit& split, int face) {
    if (faces_[face] == kOutside) return 0;
    std::vector<std::pair<int, const VertexSplit::Corner*>> corners;
    for (const VertexSplit::Corner& corner : split.corners) {
      if (!std::ranges::count(corner.faces, face)) continue;
      int order = 0;
      for (int other : corner.faces) order -= (other - face + size_) % size_;
      corners.emplace_back(order, &corner);
    }
    std::ranges::sort(corners, {}, &std::pair<int, const VertexSplit::Corner*>::first);
    const std::vector<Vec3>& back = RestOfSpoke(face, *corners.front().second);
    const std::vector<Vec3>& on = RestOfSpoke((face + 1) % size_, *corners.back().second);
    if (back.empty() || on.empty()) return 1;

    std::vector<Vec3> path{back.back()};
    const auto extend = [&](const Vec3& point) {
      if (!AreCoincident(point, path.back(), kSamePoint)) path.push_back(point);
    };
    std::for_each(back.rbegin() + 1, back.rend(), extend);
    const std::size_t beforeCorners = path.size();
    for (const auto& [order, each] : corners) extend(each->position);
    // A step face that has no width yet begins and ends along one line.
    if (path.size() == beforeCorners + 1) return 0;
    std::ranges::for_each(on, extend);
    return CountCrossings(
        path, NormalOf(solver_.ShapeOf(faces_[face]), corners.front().second->position));
  }

  // The way on from a corner along a spoke to its far end, the corner left out; empty if nothing of
  // the spoke is left. Where the spoke's two faces are known to meet only by intersection, this
  // follows the curve where their new surfaces meet: the straight line would miss an edge that
  // bends back through a neighbour soon after the vertex.
  const std::vector<Vec3>& RestOfSpoke(int spoke, const VertexSplit::Corner& corner) {
    const auto [entry, isNew] = rests_.try_emplace({spoke, corner.faces});
    std::vector<Vec3>& rest = entry->second;
    if (!isNew) return rest;
    const std::optional<Vec3> far = FarEnd(spoke, corner.position);
    if (!far) return rest;
    if (std::optional<std::vector<Vec3>> curve = FollowSpoke(spoke, corner.position)) {
      return rest = std::move(*curve);
    }
    return rest = {*far};
  }

  // Points of the spoke beyond the foot of `from`, each taken to the nearest point where the new
  // surfaces of its faces meet. None for a spoke with a guide or on a border, whose curve is known
  // in other ways, or where the surfaces do not meet near the old edge.
  std::optional<std::vector<Vec3>> FollowSpoke(int spoke, const Vec3& from) const {
    const Fin fin = ring_[spoke];
    const DraftEdge& edge = draft_.Edge(fin.edge);
    const Id before = faces_[(spoke + size_ - 1) % size_], after = faces_[spoke];
    if (!edge.arc.curve || before == kOutside || after == kOutside ||
        solver_.GuideOf(fin.edge).curve) {
      return std::nullopt;
    }
    if (edge.arc.range.Length() <= 0) return std::nullopt;
    const std::array surfaces{solver_.ShapeOf(before).surface, solver_.ShapeOf(after).surface};
    // Fractions along the fin from its start.
    const auto fractionOf = [&](double parameter) {
      const double along = (parameter - edge.arc.range.low) / edge.arc.range.Length();
      const double forwards = edge.sense ? along : 1 - along;
      return fin.positive ? forwards : 1 - forwards;
    };
    const double first = std::clamp(fractionOf(edge.arc.Project(from).parameter), 0.0, 1.0);
    std::vector<Vec3> points;
    for (int i = 1; i <= kCurveSamples; ++i) {
      const double fraction = first + (1 - first) * i / kCurveSamples;
      const std::optional<Vec3> point =
          SolvePoint(surfaces, edge.PointAt(fin.positive ? fraction : 1 - fraction));
      if (!point) return std::nullopt;
      points.push_back(*point);
    }
    return points;
  }

  int CountMovingCorners(const VertexSplit& split) const {
    int count = 0;
    for (const VertexSplit::Corner& corner : split.corners) {
      for (int face : corner.faces) count += solver_.IsPlaced(faces_[face]);
    }
    return count;
  }

  Id vertex_;
  const FollowWork* work_;
  CornerRuns runs_;
  Solver& solver_;
  const Draft& draft_;
  Fins ring_;
  int size_;
  Ids faces_;
  std::vector<Vec3> ends_;  // Where the arc of each spoke leaves the vertex.
  std::map<std::pair<int, int>, std::vector<VertexSplit>> ways_;
  std::map<int, std::optional<Curve>> branches_;  // By spoke.
  // By spoke and corner, each of whose faces has one place.
  std::map<std::pair<int, std::array<int, 3>>, std::vector<Vec3>> rests_;
};

// The corner of a split that runs along a spoke is placed at the spoke's far end, and the lines
// of its other spokes still end where the vertex was: they are drawn on to where it is, so that
// the corners sought there next start from their ends.
void DrawLinesOnTo(Draft& draft, Id vertex) {
  const Vec3 at = draft.Vertex(vertex).position;
  for (Id id : Ids(draft.Vertex(vertex).edges)) {
    const DraftEdge& edge = draft.Edge(id);
    const Line* line = edge.arc.curve.As<Line>();
    if (!line || edge.start == edge.end) continue;
    const bool atStart = edge.start == vertex;
    if (Distance(edge.PointAt(atStart ? 0 : 1), at) <= kSamePoint) continue;
    Arc arc = edge.arc;
    (atStart == edge.sense ? arc.range.low : arc.range.high) =
        Dot(at - line->origin, line->direction);
    if (arc.range.low < arc.range.high) draft.SetArc(id, arc, edge.sense, edge.tolerance);
  }
}

}  // namespace

std::vector<VertexSplit> PlanSplits(Solver& solver, Id vertex, GYX_grow grow,
                                    const FollowWork* work, Solver* ahead, CornerRuns runs) {
  return Planner(solver, vertex, work, runs).Run(grow, ahead);
}

void ApplySplit(const VertexSplit& split, Draft& draft, NearCorners near) {
  Fins ring = split.ring;
  const Id vertex = draft.Start(ring.front());
  if (split.runOn) {
    const int spoke = split.runOn->spoke;
    const int size = static_cast<int>(ring.size());
    const DraftVertex old = draft.Vertex(vertex);
    const Id edge = SplitVertex(draft, ring[(spoke + size - 1) % size], ring[spoke]);
    draft.SetPosition(draft.Edge(edge).end, split.runOn->from, old.tolerance, old.heldWithin);
    draft.SetPosition(vertex, split.runOn->to, old.tolerance, old.heldWithin);
    return;
  }
  Ids edges;
  const DraftVertex old = draft.Vertex(vertex);
  const auto place = [&](Id at, const VertexSplit::Corner& corner) {
    if (corner.onATouch) {
      draft.SetPosition(at, corner.position, old.tolerance, old.heldWithin);
    } else {
      draft.SetPosition(at, corner.position);
    }
  };
  // Each corner but the last is an ear by its turn, and is cut off the ring.
  for (const VertexSplit::Corner& corner :
       std::span(split.corners).first(split.corners.size() - 1)) {
    const Id edge = SplitVertex(draft, ring[corner.faces.front()], ring[corner.faces.back()]);
    place(draft.Edge(edge).end, corner);
    ring[corner.faces.back()] = {edge, true};
    edges.push_back(edge);
  }
  place(vertex, split.corners.back());
  for (Id edge : edges) {
    const DraftEdge& record = draft.Edge(edge);
    const DraftVertex &start = draft.Vertex(record.start), &end = draft.Vertex(record.end);
    if (!AreCoincident(start.position, end.position, kSamePoint)) continue;
    const double apart = Distance(start.position, end.position);
    const Vec3 between = Lerp(start.position, end.position, 0.5);
    const double tolerance = std::max({start.tolerance, end.tolerance, apart + kLinearTolerance});
    const Id kept = ContractEdge(draft, edge);
    if (near == NearCorners::kLoose && kept != kNone && apart > kLinearTolerance)
      draft.SetPosition(kept, between, tolerance);
  }
  for (const VertexSplit::Corner& corner : split.corners) {
    if (corner.along != kNone && !draft.Edge(corner.along).lineage.dead) {
      const Id ends[] = {draft.Edge(corner.along).start, draft.Edge(corner.along).end};
      for (Id end : ends) DrawLinesOnTo(draft, end);
      ContractEdge(draft, corner.along);
    }
  }
}

}  // namespace gyx
