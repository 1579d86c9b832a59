// The new edges, taken both ways, and the face's old boundary form a network. Walking it with the
// sharpest left turn at each junction gives the new loops, which are then sorted into faces by the
// side of each other that they lie on. No step needs the surface's parameters.

#include "modelling/imprint.h"

#include <map>
#include <set>

#include "corvane/geom/body_shape.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "modelling/edge_uses.h"
#include "modelling/face_cuts.h"
#include "modelling/wire_building.h"

namespace corvane {
namespace {

// ---- New edges ----

class Scribe {
 public:
  Scribe(Editor& editor, Tag face, Imprinted& made)
      : editor_(editor), face_(face), reach_(CutReach(ShapeOfFace(face))), made_(made) {}

  void Draw(const Arc& cut) {
    const bool isRing = cut.curve.Period() > 0 && IsClosed(cut) && !BoundaryAt(cut.At(0));
    const Tag start = isRing ? SLB_null_tag : VertexAt(cut.At(0));
    const Tag end = isRing ? SLB_null_tag : VertexAt(cut.At(1));
    const Tag edge = editor_.MakeEdge(BodyOf(face_), cut.curve, true, start, end);
    editor_.Track(SLB_track_create_c, {&face_, 1}, {&edge, 1});
    made_.edges.push_back(edge);
  }

 private:
  FaceLocation BoundaryAt(const Vec3& point) const {
    const FaceFoot foot = ShapeOfFace(face_).NearestOnBoundary(point);
    return foot.distance <= reach_ ? foot.location : FaceLocation{};
  }

  // Null when there is none yet.
  Tag KnownVertex(const FaceLocation& place, const Vec3& point) const {
    if (place.kind == FaceLocation::kOnVertex) return place.id;
    for (Tag vertex : place ? VerticesOf(place.id) : made_.vertices) {
      if (AreCoincident(PositionOf(vertex), point, reach_)) return vertex;
    }
    return SLB_null_tag;
  }

  Tag VertexAt(const Vec3& point) {
    const FaceLocation place = BoundaryAt(point);
    Tag vertex = KnownVertex(place, point);
    if (vertex == SLB_null_tag) {
      vertex = place
                   ? editor_.SplitEdge(place.id, ArcOfEdge(place.id).Project(point).position).vertex
                   : editor_.MakeVertex(BodyOf(face_), point);
      made_.vertices.push_back(vertex);
    }
    StretchVertexTo(editor_, vertex, point);
    return vertex;
  }

  Editor& editor_;
  Tag face_;
  double reach_;
  Imprinted& made_;
};

// ---- New loops ----

struct Circuit {
  LoopPlan plan;
  Tag oldLoop = SLB_null_tag;  // When no cut touched it.
};

class Network {
 public:
  Network(Tag face, const Tags& newEdges) : face_(face) {
    for (Tag edge : newEdges) {
      for (Tag vertex : VerticesOf(edge)) junctions_[vertex];
    }
    for (Tag loop : LoopsOf(face)) AddLoop(loop);
    for (Tag edge : newEdges) {
      Add({edge, true});
      Add({edge, false});
    }
  }

  // The first is along the face's old boundary, if it had any.
  std::vector<Circuit> Circuits() const {
    std::vector<Circuit> circuits;
    std::set<EdgeUse> walked;
    for (EdgeUse use : uses_) {
      LoopPlan plan;
      for (; walked.insert(use).second; use = After(use)) plan.uses.push_back(use);
      if (!plan.uses.empty()) circuits.push_back({std::move(plan)});
    }
    circuits.insert(oldNext_.empty() ? circuits.begin() : circuits.end(), untouched_.begin(),
                    untouched_.end());
    return circuits;
  }

 private:
  // Where a use heads from its start.
  struct Heading {
    Vec3 direction;
    Vec3 curvature;
  };

  void AddLoop(Tag loop) {
    const LoopPlan plan = PlanOf(loop);
    const auto isJunction = [&](Tag vertex) { return junctions_.contains(vertex); };
    if (std::ranges::none_of(VerticesOf(loop), isJunction))
      return untouched_.push_back({plan, loop});
    for (std::size_t i = 0; i < plan.uses.size(); ++i) {
      Add(plan.uses[i]);
      oldNext_[plan.uses[i]] = plan.uses[(i + 1) % plan.uses.size()];
    }
  }

  void Add(const EdgeUse& use) {
    uses_.push_back(use);
    const auto junction = junctions_.find(StartOf(use));
    if (junction != junctions_.end()) junction->second.push_back(use);
  }

  static Heading HeadingOf(const EdgeUse& use) {
    const Arc arc = ArcOfEdge(use.edge);
    const bool rises = RunsWithCurve(use);
    const double t = rises ? arc.range.low : arc.range.high;
    const Side side = rises ? Side::kAbove : Side::kBelow;
    return {SignOf(rises) * arc.curve.Tangent(t, side), arc.curve.Evaluate(t, side).Curvature()};
  }

  // The rulings of a cone are in order about its axis.
  Vec3 NormalAt(Tag vertex) const {
    const Cone* cone = SurfaceOf(face_).As<Cone>();
    const bool isApex =
        cone && AreCoincident(cone->Apex(), PositionOf(vertex), ToleranceOf(vertex));
    return SignOf(GetFace(face_).sense) *
           (isApex ? -cone->frame.axis : SurfaceOf(face_).Project(PositionOf(vertex)).normal);
  }

  EdgeUse After(const EdgeUse& use) const {
    const Tag vertex = StartOf(Opposite(use));
    if (vertex == SLB_null_tag) return use;
    const auto junction = junctions_.find(vertex);
    if (junction == junctions_.end()) return oldNext_.at(use);

    // Edges that leave together are told apart by how they bend.
    constexpr double kBendWeight = 1e-4;
    double sharpest = std::max(kLinearTolerance, Length(HeadingOf(Opposite(use)).curvature));
    for (const EdgeUse& way : junction->second) {
      sharpest = std::max(sharpest, Length(HeadingOf(way).curvature));
    }
    const Vec3 normal = NormalAt(vertex);
    const auto bearing = [&](const EdgeUse& way) {
      const Heading heading = HeadingOf(way);
      return Reject(heading.direction + kBendWeight / sharpest * heading.curvature, normal);
    };
    const Vec3 back = bearing(Opposite(use));
    return std::ranges::min(junction->second, {}, [&](const EdgeUse& way) {
      if (way == Opposite(use)) return kTwoPi;
      const Vec3 ahead = bearing(way);
      return WrapFrom(std::atan2(Determinant(normal, ahead, back), Dot(ahead, back)), 0, kTwoPi);
    });
  }

  Tag face_;
  std::map<Tag, std::vector<EdgeUse>> junctions_;  // The ways out of each end of a new edge.
  std::map<EdgeUse, EdgeUse> oldNext_;
  std::vector<EdgeUse> uses_;
  std::vector<Circuit> untouched_;
};

// ---- New faces ----

// All of the face's surface that is to the left of one of the circuits.
class LeftSide {
 public:
  LeftSide(Tag face, const LoopPlan& plan, const std::vector<Circuit>& circuits)
      : uses_(plan.uses.begin(), plan.uses.end()),
        region_(SurfaceOf(face), GetFace(face).sense, {TrimsOf(plan)}) {
    const UV periods = SurfaceOf(face).Periods();
    if (periods.u > 0 && periods.v > 0 && region_.KindOfLoop(0) == LoopKind::kWinding) {
      EndAtNextTurn(circuits);
    }
  }

  // Whether the face just inside another loop, or this one, is on that side.
  bool Holds(const LoopPlan& other) const {
    if (other.uses.empty()) return bool(region_.Locate(PositionOf(other.vertex)));
    const EdgeUse& witness = other.uses.front();
    if (uses_.contains(witness)) return true;
    return !uses_.contains(Opposite(witness)) && region_.Locate(ArcOfEdge(witness.edge).At(0.5));
  }

 private:
  // One loop round a torus does not part it. Its side is the narrowest band that it makes with a
  // loop that runs the other way.
  void EndAtNextTurn(const std::vector<Circuit>& circuits) {
    const TrimmedFace alone = region_;
    const auto [u, v] = alone.Winding(0);
    const LoopPlan* partner = nullptr;
    double least = kInfinity;
    for (const Circuit& other : circuits) {
      const auto runsBack = [&](const EdgeUse& use) { return uses_.contains(Opposite(use)); };
      if (std::ranges::all_of(other.plan.uses, runsBack)) continue;
      const TrimmedFace band(alone.GetSurface(), alone.Sense(),
                             {alone.Loops()[0], TrimsOf(other.plan)});
      if (band.Winding(1) != std::array{-u, -v}) continue;
      if (const double area = band.Area().amount; area < least) {
        least = area;
        region_ = band;
        partner = &other.plan;
      }
    }
    if (partner) uses_.insert(partner->uses.begin(), partner->uses.end());
  }

  std::set<EdgeUse> uses_;
  TrimmedFace region_;
};

// Two loops bound one face when no new loop has them on different sides.
std::vector<std::vector<Circuit>> SortIntoFaces(Tag face, const std::vector<Circuit>& circuits) {
  std::vector<LeftSide> sides;
  for (const Circuit& circuit : circuits) {
    if (circuit.oldLoop == SLB_null_tag) sides.emplace_back(face, circuit.plan, circuits);
  }
  std::vector<std::vector<Circuit>> faces;
  std::map<std::vector<bool>, std::size_t> faceOfVerdicts;
  for (const Circuit& circuit : circuits) {
    std::vector<bool> verdicts;
    for (const LeftSide& side : sides) verdicts.push_back(side.Holds(circuit.plan));
    const auto [entry, isNew] = faceOfVerdicts.emplace(verdicts, faces.size());
    if (isNew) faces.emplace_back();
    faces[entry->second].push_back(circuit);
  }
  return faces;
}

void Bound(Editor& editor, Tag face, const std::vector<Circuit>& circuits) {
  std::vector<LoopPlan> plans;
  for (const Circuit& circuit : circuits) {
    if (circuit.oldLoop != SLB_null_tag) editor.MoveLoop(circuit.oldLoop, face);
    plans.push_back(circuit.plan);
  }
  editor.SetBoundary(face, plans);
}

}  // namespace

Imprinted Imprint(Editor& editor, Tag face, std::span<const Arc> cuts) {
  Imprinted made;
  if (cuts.empty()) return made;
  Scribe scribe(editor, face, made);
  for (const Arc& cut : cuts) scribe.Draw(cut);

  const auto pieces = SortIntoFaces(face, Network(face, made.edges).Circuits());
  for (const std::vector<Circuit>& circuits : std::span(pieces).subspan(1)) {
    const Tag piece = editor.MakeFaceBeside(face, SurfaceOf(face), GetFace(face).sense);
    Bound(editor, piece, circuits);
    editor.NoteSplit(face, piece);
    made.faces.push_back(piece);
  }
  Bound(editor, face, pieces.front());

  Tags changed = made.faces;
  changed.push_back(face);
  Require(CheckFaces(changed, {.face_clashes = false}).empty(), SLB_ERROR_operation_failed_c);
  return made;
}

}  // namespace corvane
