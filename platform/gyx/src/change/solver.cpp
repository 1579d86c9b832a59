// What a solve covers, and its vertices.

#include "change/solver.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "change/contact.h"

namespace gyx {
namespace {

// A point that would move by less than this stays, so that it is not written.
constexpr double kUnmoved = 1e-3 * kLinearTolerance;
// Faces that meet at less than this angle, where they stay or where the change puts them, were
// drawn tangent: where the line on which they cross, or touch, runs by a corner is known only as
// well as the file rounded that corner.
constexpr double kTangentCrossingAngle = 1e-2;
// A vertex of more than three faces that a file wrote at least this loose may be held off such a
// line.
constexpr double kLooseCorner = 100 * kLinearTolerance;
// Along a line of a net, the parameter keeps to this share of its range.
constexpr double kOnLineOfNet = 1e-4;

// Ids in the order of their first mention.
class IdList {
 public:
  void Add(Id id) {
    if (id != kNone && seen_.insert(id).second) ids_.push_back(id);
  }
  const Ids& Get() const { return ids_; }

 private:
  Ids ids_;
  std::unordered_set<Id> seen_;
};

// The direction about which a closed curve runs; zero for an open one.
Vec3 AxisOf(const Curve& curve) {
  if (const auto* circle = curve.As<Circle>()) return circle->frame.axis;
  if (const auto* ellipse = curve.As<Ellipse>()) return ellipse->frame.axis;
  if (curve.Period() == 0) return {};
  const Arc whole = Arc::Whole(curve);
  return Unit(Cross(whole.At(0.5) - whole.At(0), whole.At(0.75) - whole.At(0.25)));
}

}  // namespace

bool Solution::IsSound() const {
  return IsComplete() && std::ranges::none_of(measures, &Measure::HasVanished);
}

void Apply(const Solution& solution, const Placements& placements, Draft& draft) {
  for (const auto& [face, placement] : placements) draft.SetSurface(face, placement.shape);
  for (const Solution::Vertex& vertex : solution.vertices) {
    draft.SetPosition(vertex.id, vertex.position, vertex.tolerance, vertex.heldWithin);
  }
  for (const Solution::Edge& edge : solution.edges) {
    draft.SetArc(edge.id, edge.arc, edge.sense, edge.tolerance);
  }
  draft.Settle();
}

bool IsSmooth(const Draft& draft, const DraftEdge& edge, double angle) {
  // A tolerant edge is off its faces, where even tangent ones have normals that differ.
  constexpr double kTolerantSmoothAngle = 1e-3;
  const OrientedSurface &left = draft.Face(edge.Left()).shape,
                        &right = draft.Face(edge.Right()).shape;
  return std::ranges::all_of(std::array{0.46, 0.13}, [&](double fraction) {
    const Vec3 point = edge.PointAt(fraction);
    return AreParallel(NormalOf(left, point), NormalOf(right, point),
                       edge.tolerance > 0 ? std::max(angle, kTolerantSmoothAngle) : angle);
  });
}

double RoughLength(const Arc& arc) {
  if (!arc.curve) return 0;
  if (arc.curve.As<Line>()) return arc.range.Length();
  if (const auto* circle = arc.curve.As<Circle>()) return circle->radius * arc.range.Length();
  constexpr int kChords = 4;
  double length = 0;
  for (int i = 0; i < kChords; ++i) {
    length += Distance(arc.At(double(i) / kChords), arc.At(double(i + 1) / kChords));
  }
  return length;
}

bool SenseLike(const DraftEdge& edge, const Curve& curve, const Transform& carry) {
  constexpr double kSimilarAxes = 0.5;
  if (curve == edge.arc.curve) return edge.sense;
  // Closed curves go by their axes, which does not depend on how far they have moved.
  const double alignment = Dot(carry.Direction(AxisOf(edge.arc.curve)), AxisOf(curve));
  if (std::abs(alignment) > kSimilarAxes) return (alignment > 0) == edge.sense;
  const double t = curve.Project(carry.Point(edge.PointAt(0.5))).parameter;
  return Dot(curve.Tangent(t), carry.Direction(edge.TangentAt(0.5))) > 0;
}

// ---- The whole ----

Solution Solver::Solve() {
  IdList vertices, edges;
  const auto addEdge = [&](Id id) {
    const DraftEdge& edge = draft_.Edge(id);
    if (edge.lineage.dead) return;
    edges.Add(id);
    vertices.Add(edge.start);
    vertices.Add(edge.end);
  };
  for (const auto& [face, placement] : placements_) {
    for (Fin fin : draft_.FinsOfFace(face)) addEdge(fin.edge);
    for (Id apex : draft_.Face(face).apexes) vertices.Add(apex);
  }
  for (const auto& [edge, demand] : demands_.edges) addEdge(edge);
  for (const auto& [vertex, demand] : demands_.vertices) vertices.Add(vertex);
  for (Id vertex : draft_.LooseVertices()) vertices.Add(vertex);
  for (Id edge : draft_.LooseEdges()) {
    if (!draft_.Edge(edge).lineage.dead) edges.Add(edge);
  }

  const std::set<Id> loose(draft_.LooseVertices().begin(), draft_.LooseVertices().end());
  for (Id vertex : vertices.Get()) {
    if (!draft_.Vertex(vertex).lineage.dead) SolveVertex(vertex, loose.contains(vertex));
  }
  for (const Solution::Vertex& vertex : solution_.vertices) {
    for (Id edge : draft_.Vertex(vertex.id).edges) edges.Add(edge);
  }
  for (Id edge : edges.Get()) SolveEdge(edge);
  CrowdWhereEdgesMiss();
  MeasureBands();
  MeasureStrips();
  return std::move(solution_);
}

void Solver::CrowdWhereEdgesMiss() {
  std::set<Id> crowded;
  for (Id edge : solution_.lostEdges) {
    for (Id vertex : {draft_.Edge(edge).start, draft_.Edge(edge).end}) {
      if (heldWithinTolerance_.contains(vertex)) crowded.insert(vertex);
    }
  }
  if (crowded.empty()) return;
  const auto endsThere = [&](Id edge) {
    return crowded.contains(draft_.Edge(edge).start) || crowded.contains(draft_.Edge(edge).end);
  };
  std::erase_if(solution_.lostEdges, endsThere);
  std::erase_if(solution_.edges, [&](const Solution::Edge& edge) { return endsThere(edge.id); });
  std::erase_if(solution_.measures,
                [&](const Measure& measure) { return !measure.isFace && endsThere(measure.id); });
  std::erase_if(solution_.vertices,
                [&](const Solution::Vertex& vertex) { return crowded.contains(vertex.id); });
  for (Id vertex : crowded) {
    vertices_[vertex].reset();
    solution_.crowded.push_back(vertex);
  }
}

const Placement* Solver::PlacementOf(Id face) const {
  const auto found = placements_.find(face);
  return found == placements_.end() ? nullptr : &found->second;
}

const OrientedSurface& Solver::ShapeOf(Id face) const {
  const Placement* placement = PlacementOf(face);
  return placement ? placement->shape : draft_.Face(face).shape;
}

const Vec3& Solver::PositionOf(Id vertex) const {
  const auto found = vertices_.find(vertex);
  return found == vertices_.end() ? draft_.Vertex(vertex).position : found->second->position;
}

std::optional<Curve> Solver::CarriedWhole(const DraftEdge& edge) const {
  const Placement *left = PlacementOf(edge.Left()), *right = PlacementOf(edge.Right());
  if (std::optional<Curve> carried = CarriedAlongBend(edge, left, right)) return carried;
  if (std::optional<Curve> carried = CarriedBetweenBends(edge, left, right)) return carried;
  if (std::optional<Curve> carried = CarriedWithPatch(edge, left, right)) return carried;
  if (edge.fit != Fit::kExact) return std::nullopt;
  if (!left && !right) return edge.arc.curve;
  if (left && right && left->rigid && right->rigid && left->carry == right->carry) {
    return edge.arc.curve.Transformed(*left->carry);
  }
  return std::nullopt;
}

// A bent face goes on meeting the face that it is bent with where it did, however the edge's
// vertices have changed. It may meet another face that moves alike elsewhere, and a split may have
// left the edge's curve off it, so the curve carried is taken only where it lies on both.
std::optional<Curve> Solver::CarriedAlongBend(const DraftEdge& edge, const Placement* left,
                                              const Placement* right) const {
  if (!left || !right || edge.fit == Fit::kChord || edge.fit == Fit::kJoined || !edge.arc.curve)
    return std::nullopt;
  for (const auto& [moved, bent] : {std::pair{left, right}, std::pair{right, left}}) {
    if (!moved->rigid || !bent->bentWith || moved->carry != bent->bentWith) continue;
    const Curve carried = edge.arc.curve.Transformed(*bent->bentWith);
    const double tolerance = std::max(kLinearTolerance, edge.tolerance);
    if (LiesOn(carried, edge.arc.range, bent->shape.surface, tolerance) &&
        LiesOn(carried, edge.arc.range, moved->shape.surface, tolerance)) {
      return carried;
    }
  }
  return std::nullopt;
}

// Two neighbours bent with one motion move each point of their nets with its row, so where their
// edge runs along a line of one net, and the other net moves alike there, that line of the bent
// net still lies on both: it is their edge. Neighbours of one face that the file wrote as pieces
// of one round meet so, the line between them running across the rows.
std::optional<Curve> Solver::CarriedBetweenBends(const DraftEdge& edge, const Placement* left,
                                                 const Placement* right) const {
  if (!left || !right || !left->bentWith || left->bentWith != right->bentWith ||
      edge.fit == Fit::kChord || edge.fit == Fit::kJoined || !edge.arc.curve)
    return std::nullopt;
  // The bent surface keeps the parameters of the surface that the draft has, knots added or not.
  const Surface& before = draft_.Face(edge.Left()).shape.surface;
  const double tolerance = std::max(kLinearTolerance, edge.tolerance);
  std::vector<UV> feet;
  for (double fraction : kSampleFractions) {
    const SurfaceFoot foot = before.Project(edge.arc.At(fraction));
    if (std::abs(foot.distance) > tolerance) return std::nullopt;
    feet.push_back(foot.uv);
  }
  const UVBox range = before.Range();
  for (const int fixed : {0, 1}) {
    const int other = 1 - fixed;
    const auto at = [](const UV& uv, int i) { return i == 0 ? uv.u : uv.v; };
    Interval spread = Interval::Empty();
    for (const UV& uv : feet) spread.Add(at(uv, fixed));
    if (spread.Length() > kOnLineOfNet * range[fixed].Length()) continue;
    const std::optional<Curve> line = IsoCurve(left->shape.surface, fixed, spread.Middle());
    if (!line) continue;
    const double first = at(feet.front(), other), last = at(feet.back(), other);
    const Interval stretch{std::min(first, last), std::max(first, last)};
    if (!LiesOn(*line, stretch, left->shape.surface, tolerance) ||
        !LiesOn(*line, stretch, right->shape.surface, tolerance))
      continue;
    return first <= last ? *line : Reversed(*line);
  }
  return std::nullopt;
}

std::optional<Curve> Solver::KeptBetweenStaying(const DraftEdge& edge) const {
  if (edge.fit != Fit::kNear || !edge.arc.curve || edge.IsLaminar()) return std::nullopt;
  if (PlacementOf(edge.Left()) || PlacementOf(edge.Right())) return std::nullopt;
  const double tolerance = std::max(kLinearTolerance, edge.tolerance);
  for (Id face : {edge.Left(), edge.Right()}) {
    if (!LiesOn(edge.arc.curve, edge.arc.range, ShapeOf(face).surface, tolerance))
      return std::nullopt;
  }
  return edge.arc.curve;
}

// A face carried whole with the faces round it goes on meeting each of them where it did, wherever
// the face beyond holds the curve carried.
std::optional<Curve> Solver::CarriedWithPatch(const DraftEdge& edge, const Placement* left,
                                              const Placement* right) const {
  if (edge.fit == Fit::kChord || edge.fit == Fit::kJoined || !edge.arc.curve) return std::nullopt;
  const double tolerance = std::max(kLinearTolerance, edge.tolerance);
  for (const auto& [carried, beyond] :
       {std::pair{left, edge.Right()}, std::pair{right, edge.Left()}}) {
    if (!carried || !carried->carriesEdges || !carried->carry || beyond == kOutside) continue;
    Curve curve = edge.arc.curve.Transformed(*carried->carry);
    if (LiesOn(curve, edge.arc.range, ShapeOf(beyond).surface, tolerance)) return curve;
  }
  return std::nullopt;
}

Transform Solver::CarryOf(const DraftEdge& edge) const {
  // A plane can slide in itself, so a curved face says more about where the edge goes.
  Transform carry;
  for (const DraftEdge::Side& side : edge.sides) {
    const Placement* placement = PlacementOf(side.face);
    if (!placement || !placement->carry) continue;
    carry = *placement->carry;
    if (!placement->shape.surface.As<Plane>()) break;
  }
  return carry;
}

Vec3 Solver::TurnDirection(const DraftEdge& edge, const Vec3& point) const {
  const Vec3 middle = edge.PointAt(0.5);
  const double turn =
      Determinant(edge.TangentAt(0.5), NormalOf(draft_.Face(edge.Left()).shape, middle),
                  NormalOf(draft_.Face(edge.Right()).shape, middle));
  return std::copysign(1.0, turn) *
         Cross(NormalOf(ShapeOf(edge.Left()), point), NormalOf(ShapeOf(edge.Right()), point));
}

// ---- Vertices ----

PointConditions Solver::ConditionsOf(Id id) {
  const DraftVertex& vertex = draft_.Vertex(id);
  // More than three faces that part call for a split, and so do three that are ruled along one
  // way, which then meet at no point. A tolerance that a solve widened to cover their gap is no
  // room to hold them by: were it, the gap could grow as much again at each stop of a follow, and
  // the vertex stay one, ever looser, as far as the change goes.
  const bool parts = vertex.edges.size() > 3 || AreRuledAlongOneWay(id);
  const double room =
      std::max(kLinearTolerance, parts ? vertex.heldWithin.value_or(vertex.tolerance)
                                       : vertex.tolerance);
  PointConditions conditions{.tolerance = room, .kept = &feet_};
  const Ids faces = draft_.FacesAt(id);
  const auto placeOf = [&](Id face) {
    return static_cast<std::size_t>(std::ranges::find(faces, face) - faces.begin());
  };
  for (Id edgeId : vertex.edges) {
    const DraftEdge& edge = draft_.Edge(edgeId);
    const Guide& guide = GuideOf(edgeId);
    conditions.tolerance = std::max({conditions.tolerance, guide.tolerance, edge.tolerance});
    // A guide is held, as the faces are, within the room of them all: a room of its edge's own
    // would have what its edge alone lets go met at the cost of every other condition.
    if (guide.curve) {
      conditions.curves.push_back(guide.curve);
      continue;
    }
    if (edge.fit == Fit::kChord || guide.torn) continue;
    if (AreParallel(NormalOf(draft_.Face(edge.Left()).shape, vertex.position),
                    NormalOf(draft_.Face(edge.Right()).shape, vertex.position), kSmoothAngle)) {
      // A sharp edge that runs out smoothly here, as the mitre of two equal blends does.
      const auto meeting =
          IntersectInClosedForm(ShapeOf(edge.Left()).surface, ShapeOf(edge.Right()).surface);
      const Vec3 middle = CarryOf(edge).Point(edge.PointAt(0.5));
      if (const auto* branch = meeting ? NearestBranch(*meeting, middle) : nullptr) {
        conditions.curves.push_back(branch->arc.curve);
      }
      continue;
    }
    // An edge found where its faces cross must end within the vertex's own room. A vertex that
    // parts is split where its faces no longer meet at one point, and the split says where its
    // edges end.
    const std::size_t left = placeOf(edge.Left()), right = placeOf(edge.Right());
    if (!parts && left < faces.size() && right < faces.size() && left != right)
      conditions.crossings.push_back({left, right, room});
  }
  for (Id face : faces) conditions.surfaces.push_back(ShapeOf(face).surface);
  return conditions;
}

bool Solver::AreRuledAlongOneWay(Id id) const {
  const Ids faces = draft_.FacesAt(id);
  if (draft_.Vertex(id).edges.size() != 3 || faces.size() != 3) return false;
  // Only planes and cylinders are ruled along one way: a cylinder's axis, or where two planes meet.
  std::optional<Vec3> way;
  for (Id face : faces) {
    const Surface& surface = ShapeOf(face).surface;
    if (const Cylinder* cylinder = surface.As<Cylinder>()) {
      way = cylinder->frame.axis;
    } else if (!surface.As<Plane>()) {
      return false;
    }
  }
  for (std::size_t i = 0; i < faces.size() && !way; ++i) {
    for (std::size_t j = i + 1; j < faces.size() && !way; ++j) {
      const Vec3 across = Cross(ShapeOf(faces[i]).surface.As<Plane>()->frame.axis,
                                ShapeOf(faces[j]).surface.As<Plane>()->frame.axis);
      if (Length(across) > kSmoothAngle) way = Unit(across);
    }
  }
  return way && std::ranges::all_of(
                    faces, [&](Id face) { return IsRuledAlong(ShapeOf(face).surface, *way); });
}

// An edge that enters a face from the front at its vertex goes on doing so. The steepest such
// meeting tells apart the two points in which a curve crosses a round surface.
bool Solver::KeepsBranch(Id id, const Vec3& position) {
  constexpr double kGrazing = 1e-3;
  const Vec3& old = draft_.Vertex(id).position;
  const Ids faces = draft_.FacesAt(id);
  Fin steepest;
  Id crossed = kNone;
  double slope = 0;
  for (Fin fin : draft_.FinsFrom(id)) {
    if (draft_.Edge(fin.edge).fit != Fit::kExact) continue;
    const Vec3 heading = draft_.Heading(fin);
    for (Id face : faces) {
      const double rise = Dot(heading, NormalOf(draft_.Face(face).shape, old));
      if (std::abs(rise) > std::abs(slope))
        std::tie(steepest, crossed, slope) = std::tie(fin, face, rise);
    }
  }
  if (std::abs(slope) < kGrazing) return true;

  const Guide& guide = GuideOf(steepest.edge);
  const Vec3 direction =
      guide.curve
          ? (guide.sense ? 1 : -1) *
                guide.curve.Tangent(feet_.Project(guide.curve, position).parameter)
          : TurnDirection(draft_.Edge(steepest.edge), position);
  return (Dot(direction, NormalOf(ShapeOf(crossed), position)) * slope >= 0) == steepest.positive;
}

std::optional<Vec3> Solver::FindVertex(Id id, const PointConditions& conditions, bool loose) {
  const DraftVertex& vertex = draft_.Vertex(id);
  if (const auto help = demands_.help.find(id); help != demands_.help.end()) {
    const std::vector<Vec3> points = conditions.SolveAll(help->second, spend_);
    return points.empty() ? conditions.SolveFrom(help->second) : points.front();
  }

  Vec3 start = vertex.position;
  bool allMove = true;
  for (Id face : draft_.FacesAt(id)) {
    const Placement* placement = PlacementOf(face);
    allMove = allMove && placement;
    if (placement && placement->carry && !loose) start = placement->carry->Point(vertex.position);

    const Cone *from = draft_.Face(face).shape.surface.As<Cone>(),
               *to = ShapeOf(face).surface.As<Cone>();
    const bool isTip = vertex.apexOf != kNone ||
                       (from && AreCoincident(from->Apex(), vertex.position, conditions.tolerance));
    if (to && isTip && conditions.Gap(to->Apex()) <= conditions.tolerance) return to->Apex();
  }
  const auto isRight = [&](const Vec3& point) {
    return loose || conditions.IsLinear() || KeepsBranch(id, point);
  };
  if (!allMove && conditions.Gap(vertex.position) <= kUnmoved && isRight(vertex.position)) {
    return vertex.position;
  }

  const std::optional<Vec3> reached = conditions.SolveFrom(start);
  if (reached && isRight(*reached)) return reached;
  const std::vector<Vec3> points = conditions.SolveAll(start, spend_);
  if (const auto right = std::ranges::find_if(points, isRight); right != points.end())
    return *right;
  // There is no choice to make: an edge has passed from convex to concave.
  return reached;
}

std::optional<Vec3> Solver::FindPastExactCurves(Id id, PointConditions& conditions, bool loose) {
  std::vector<std::pair<Fin, Guide>> exact;
  for (Fin fin : draft_.FinsFrom(id)) {
    const DraftEdge& edge = draft_.Edge(fin.edge);
    const auto guide = guides_.find(fin.edge);
    if (guide == guides_.end() || !guide->second.curve || !guide->second.curve.IsAnalytic() ||
        !(guide->second.curve == edge.arc.curve) || edge.tolerance != 0 || edge.IsLaminar() ||
        edge.start == edge.end || PlacementOf(edge.Left()) || PlacementOf(edge.Right()) ||
        (!IsCarriedOn(edge.Left()) && !IsCarriedOn(edge.Right())) || !IsSmooth(draft_, edge)) {
      continue;
    }
    const std::optional<Curve> line = SharedParameterLine(edge);
    if (!line) continue;
    exact.emplace_back(fin, guide->second);
    guide->second = GuideAlong(edge, *line);
  }
  if (exact.empty()) return std::nullopt;
  PointConditions carried = ConditionsOf(id);
  const std::optional<Vec3> position = FindVertex(id, carried, loose);
  // Only past the ends of those edges: a vertex that runs along one towards its other end, and
  // on past it, meets a change of topology there, which a vertex lost beyond it lets the follow
  // close in on.
  const Vec3& old = draft_.Vertex(id).position;
  const auto isPastEnd = [&](const auto& entry) {
    return Dot(*position - old, draft_.Heading(entry.first)) < 0;
  };
  if (!position || !std::ranges::all_of(exact, isPastEnd)) {
    for (const auto& [fin, guide] : exact) guides_[fin.edge] = guide;
    return std::nullopt;
  }
  conditions = std::move(carried);
  return position;
}

bool Solver::IsCarriedOn(Id face) const {
  const Surface& surface = ShapeOf(face).surface;
  return IsInModel(face) && !surface.IsAnalytic() && !(surface == SurfaceOf(face));
}

// A smooth edge as a file writes it may run off its faces by up to its tolerance, and farther once
// its curve is carried on past its end. Held on such a curve, a vertex sits off its other faces by
// as much, and the sharp edges between them, which lie on the faces, end farther off still where
// they cross at small angles. Where the other curves and the faces hold the vertex without it, it
// goes where they meet, as long as it stays within the tolerance of the curve.
std::optional<Vec3> Solver::NearerItsFaces(Id id, const PointConditions& conditions,
                                           const Vec3& position) {
  const auto offFaces = [&](const Vec3& point) {
    return PointConditions{.surfaces = conditions.surfaces}.Gap(point);
  };
  PointConditions faithful = conditions;
  bool dropped = false;
  for (Id edgeId : draft_.Vertex(id).edges) {
    const Curve& curve = GuideOf(edgeId).curve;
    if (!curve) continue;
    const Vec3 foot = feet_.Project(curve, position).position;
    const bool isOff =
        std::ranges::any_of(draft_.Edge(edgeId).sides, [&](const DraftEdge::Side& side) {
          return side.face != kOutside &&
                 Distance(ShapeOf(side.face).surface.Project(foot).position, foot) >
                     kLinearTolerance / 2;
        });
    if (!isOff) continue;
    const std::size_t before = faithful.curves.size();
    faithful.DropCurves([&](const Curve& other) { return other == curve; });
    dropped = faithful.curves.size() < before || dropped;
  }
  // Faces that touch cannot hold a point along the line where they touch by themselves.
  if (!dropped || faithful.curves.empty()) return std::nullopt;
  const std::optional<Vec3> nearer = faithful.SolveFrom(position);
  if (!nearer || conditions.Gap(*nearer) > conditions.tolerance) return std::nullopt;
  return offFaces(*nearer) < offFaces(position) / 2 ? nearer : std::nullopt;
}

std::optional<Vec3> Solver::HeldPastEndsOfSmoothCurves(Id id, const PointConditions& conditions) {
  PointConditions faithful = conditions;
  Ids carriedOn;
  for (Id edgeId : draft_.Vertex(id).edges) {
    const Guide& guide = GuideOf(edgeId);
    if (guide.within && std::erase(faithful.curves, guide.curve) > 0) carriedOn.push_back(edgeId);
  }
  // Faces that touch cannot hold a point along the line where they touch by themselves.
  if (carriedOn.empty() || faithful.curves.empty()) return std::nullopt;
  const std::optional<Vec3> held = faithful.SolveFrom(draft_.Vertex(id).position);
  if (!held) return std::nullopt;
  for (Id edgeId : carriedOn) {
    const CurveFoot foot = feet_.Project(GuideOf(edgeId).curve, *held);
    double off = 0;
    for (const DraftEdge::Side& side : draft_.Edge(edgeId).sides) {
      if (side.face == kOutside) continue;
      const Vec3 onFace = feet_.Project(ShapeOf(side.face).surface, foot.position).position;
      off = std::max(off, Distance(onFace, foot.position));
    }
    if (off <= kLinearTolerance / 2 || foot.distance > off + conditions.tolerance) {
      return std::nullopt;
    }
  }
  return held;
}

bool Solver::IsTangentCrossing(const DraftEdge& edge, const Curve& guide, Id at,
                               double room) const {
  if (edge.fit != Fit::kExact || edge.IsLaminar() || edge.tolerance > room) return false;
  const auto meetsTangent = [&](const Vec3& near) {
    const Vec3 point = guide.Project(near).position;
    return AreParallel(NormalOf(ShapeOf(edge.Left()), point),
                       NormalOf(ShapeOf(edge.Right()), point), kTangentCrossingAngle);
  };
  if (edge.tolerance == 0) return meetsTangent(draft_.Vertex(at).position);
  // Drawn over to the vertex at an earlier stop of the change, the edge leaves their line beside
  // it, where the faces have parted a little, and is back on it at its other end.
  const Id other = edge.start == at ? edge.end : edge.start;
  return other != kNone && other != at && meetsTangent(draft_.Vertex(other).position);
}

bool Solver::IsPastEndOfKeptEdge(const DraftEdge& edge, const Vec3& point, double room) const {
  if (PlacementOf(edge.Left()) || PlacementOf(edge.Right()) || edge.IsRing() || !edge.arc.curve)
    return false;
  return Dot(point - edge.PointAt(0), -edge.TangentAt(0)) > room ||
         Dot(point - edge.PointAt(1), edge.TangentAt(1)) > room;
}

// Where the crossing leaves the vertex as it ran before, a face that it meets ahead of `point`
// bounds its new end before one that it meets behind. Each is met where its surface is, to first
// order, from the foot: the faces here lie within a few tenths of a millimetre, and one that runs
// along the crossing meets it nowhere near.
Solver::CrossingEnd Solver::EndOfCrossing(Id vertex, Id crossing, const Curve& guide,
                                          const Vec3& point) {
  constexpr double kAlongCrossing = 1e-3;  // The least cosine of a face's normal with the guide.
  const Fins fins = draft_.FinsFrom(vertex);
  const auto leaving = std::ranges::find(fins, crossing, &Fin::edge);
  if (leaving == fins.end()) return {};
  const CurveFoot foot = feet_.Project(guide, point);
  Vec3 along = guide.Tangent(foot.parameter);
  if (Dot(along, draft_.Heading(*leaving)) < 0) along = -along;
  const DraftEdge& edge = draft_.Edge(crossing);
  CrossingEnd end{.ahead = -kInfinity};
  for (Id face : draft_.FacesAt(vertex)) {
    if (face == edge.Left() || face == edge.Right()) continue;
    const SurfaceFoot onFace = feet_.Project(ShapeOf(face).surface, foot.position);
    const double slope = Dot(onFace.normal, along);
    if (std::abs(slope) < kAlongCrossing) continue;
    const double ahead = -onFace.distance / slope;
    if (ahead > end.ahead) end = {face, ahead};
  }
  return end.face == kNone ? CrossingEnd{} : end;
}

std::optional<Vec3> Solver::HeldWithoutTangentCrossings(Id id, PointConditions& conditions,
                                                        const std::optional<Vec3>& position) {
  const DraftVertex& vertex = draft_.Vertex(id);
  // Only a vertex that the file itself wrote microns loose: one held closer leaves no room to draw
  // an edge over to it.
  const double room = vertex.heldWithin.value_or(vertex.tolerance);
  if (room < kLooseCorner) return std::nullopt;
  PointConditions faithful = conditions;
  faithful.tolerance = room;
  Ids crossings;
  for (Id edgeId : vertex.edges) {
    const Curve& curve = GuideOf(edgeId).curve;
    if (!curve || !IsTangentCrossing(draft_.Edge(edgeId), curve, id, room)) continue;
    const std::size_t before = faithful.curves.size();
    faithful.DropCurves([&](const Curve& other) { return other == curve; });
    if (faithful.curves.size() < before) crossings.push_back(edgeId);
  }
  if (crossings.empty()) return std::nullopt;
  const std::optional<Vec3> held = faithful.SolveFrom(position.value_or(vertex.position));
  if (!held) return std::nullopt;
  if (position && faithful.Gap(*held) >= conditions.Gap(*position) / 2) return std::nullopt;
  // Only off the crossing along an edge that leaves the vertex beside one of the two faces: a split
  // there would run the new edge back along that one, round a sliver between faces drawn tangent.
  // Off it the other way, the faces part for real, and the split is what the change asks for. So
  // they do where the crossing, split from the vertex, would run on past it by more than the room
  // to end on a face other than that edge's: the new edge then leaves that one aside, as where a
  // round slides along the floor that it leaves away from a chamfer that stays, and the floor
  // reaches the chamfer.
  constexpr double kAlongside = 0.5;
  for (Id edgeId : crossings) {
    const DraftEdge& crossing = draft_.Edge(edgeId);
    if (IsPastEndOfKeptEdge(crossing, *held, room)) return std::nullopt;
    const Curve& guide = GuideOf(edgeId).curve;
    const Vec3 off = *held - feet_.Project(guide, *held).position;
    if (Length(off) <= kLinearTolerance) continue;
    const auto isCrossingFace = [&](Id face) {
      return face == crossing.Left() || face == crossing.Right();
    };
    const CrossingEnd end = EndOfCrossing(id, edgeId, guide, *held);
    const bool runsOn = end.face != kNone && end.ahead > room;
    const bool alongside = std::ranges::any_of(draft_.FinsFrom(id), [&](Fin fin) {
      const DraftEdge& other = draft_.Edge(fin.edge);
      const bool beside =
          fin.edge != edgeId && std::ranges::any_of(other.sides, [&](const auto& side) {
            return isCrossingFace(side.face);
          });
      const bool endsBeside = !runsOn || std::ranges::any_of(other.sides, [&](const auto& side) {
        return !isCrossingFace(side.face) && side.face == end.face;
      });
      return beside && endsBeside && Dot(Unit(off), draft_.Heading(fin)) > kAlongside;
    });
    if (!alongside) return std::nullopt;
  }
  conditions = std::move(faithful);
  drawnOver_.insert(crossings.begin(), crossings.end());
  return held;
}

std::optional<Vec3> Solver::HeldPastEndsOfGuides(Id id, PointConditions& conditions,
                                                 const Vec3& found) {
  const DraftVertex& vertex = draft_.Vertex(id);
  // An exact vertex has no room for an edge to be drawn over in.
  const double room = vertex.heldWithin.value_or(vertex.tolerance);
  if (room <= kLinearTolerance || conditions.Gap(found) <= room) return std::nullopt;
  // Which guides end short is seen from where the faces alone hold the vertex.
  const std::optional<Vec3> position =
      PointConditions{.surfaces = conditions.surfaces, .kept = &feet_}.SolveFrom(found);
  if (!position) return std::nullopt;
  const auto endsShort = [&](const Curve& curve) {
    if (curve.Period() > 0) return false;
    const CurveFoot foot = feet_.Project(curve, *position);
    const Interval range = curve.Range();
    return foot.distance > room && (foot.parameter <= range.low || foot.parameter >= range.high);
  };
  PointConditions held = conditions;
  held.tolerance = room;
  held.DropCurves(endsShort);
  if (held.curves.size() == conditions.curves.size()) return std::nullopt;
  const std::optional<Vec3> placed = held.SolveFrom(*position);
  if (!placed || held.Gap(*placed) > room) return std::nullopt;
  for (Id edge : vertex.edges) {
    if (const Curve& guide = GuideOf(edge).curve; guide && endsShort(guide))
      drawnOver_.insert(edge);
  }
  heldPastGuides_.insert(id);
  conditions = std::move(held);
  return placed;
}

void Solver::SolveVertex(Id id, bool loose) {
  if (spend_) spend_();
  const DraftVertex& vertex = draft_.Vertex(id);
  std::optional<Solution::Vertex>& result = vertices_[id];
  if (std::ranges::any_of(vertex.edges, [&](Id edge) { return GuideOf(edge).torn; })) return;

  PointConditions conditions = ConditionsOf(id);
  std::optional<Vec3> position;
  const auto demand = demands_.vertices.find(id);
  if (demand != demands_.vertices.end()) {
    conditions.tolerance = std::max(conditions.tolerance, demand->second.tolerance);
    if (conditions.Gap(demand->second.position) <= conditions.tolerance) {
      position = demand->second.position;
    }
  } else {
    position = FindVertex(id, conditions, loose);
    if (!position) position = FindPastExactCurves(id, conditions, loose);
    if (!position) position = HeldPastEndsOfSmoothCurves(id, conditions);
    if (position && conditions.Gap(*position) > kLinearTolerance / 2) {
      if (const std::optional<Vec3> nearer = NearerItsFaces(id, conditions, *position)) {
        position = nearer;
      }
    }
    if (vertex.edges.size() > 3 &&
        (!position || conditions.Gap(*position) > kLinearTolerance / 2)) {
      if (const std::optional<Vec3> held = HeldWithoutTangentCrossings(id, conditions, position)) {
        position = held;
      }
    }
    if (position && vertex.edges.size() <= 3) {
      if (const std::optional<Vec3> held = HeldPastEndsOfGuides(id, conditions, *position)) {
        position = held;
      }
    }
  }
  if (!position)
    return (vertex.edges.size() > 3 ? solution_.crowded : solution_.lostVertices).push_back(id);

  result = {id, *position, vertex.tolerance, vertex.heldWithin};
  // Its edges are drawn over to it, so the room that they were given to reach it goes.
  if (heldPastGuides_.contains(id)) result = {id, *position, conditions.tolerance, std::nullopt};
  const double gap = conditions.Gap(*position);
  if (gap > kLinearTolerance / 2) {
    if (vertex.edges.size() > 3 && demand == demands_.vertices.end()) {
      heldWithinTolerance_.insert(id);
    }
    if (conditions.tolerance > kLinearTolerance) {
      result->Widen(2 * gap);
    }
  }
  // The edges between the faces may miss such a vertex by more than its gap, and where two of them
  // cross at a small angle, even a gap within half the tolerance has them miss it by more than
  // that. For them, a vertex held to the linear tolerance is let go by no more than ten
  // tolerances. One held on the curve of a tolerant edge, as where a crease crosses two walls that
  // run on into each other smoothly, lies off those walls by as much as that curve does, and the
  // creases pass it by that over the sine of the angle at which they cross the walls: it may be let
  // go as far as the curve's own room. Faces round a vertex of more that no longer quite meet are
  // for the split to part.
  if (gap > kUnmoved && vertex.edges.size() <= 3) {
    constexpr double kMostBeyond = 10 * kLinearTolerance;
    gaps_[id] = {.gap = gap, .most = std::max(kMostBeyond, conditions.tolerance)};
  }
  if (AreCoincident(*position, vertex.position, kUnmoved)) result->position = vertex.position;
  if (result->position != vertex.position || result->tolerance != vertex.tolerance) {
    solution_.vertices.push_back(*result);
  }
}

}  // namespace gyx
