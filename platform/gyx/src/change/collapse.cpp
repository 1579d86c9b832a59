#include "change/collapse.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "draft/regions.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// The collapse is made a little before it is complete, so directions agree only roughly.
constexpr double kAligned = 0.99;

// Each zip fuses or splits an edge. Many more of them than there are changed edges means that the
// splits have stopped bringing edges together, and would go on for ever.
constexpr std::size_t kZipsPerChangedEdge = 4;
constexpr std::size_t kFewestZips = 64;

class Collapser {
 public:
  Collapser(Draft& draft, std::span<const Measure> vanished, Walls walls)
      : draft_(draft),
        vanished_(vanished),
        walls_(walls),
        zipsLeft_(kFewestZips + kZipsPerChangedEdge * draft.ChangedEdges().size()) {
    for (const Measure& measure : vanished) reach_ = std::max(reach_, 10 * measure.after);
  }

  std::vector<Scar> Run() {
    ContractEdges();
    Ids strips;
    for (const Measure& measure : vanished_) {
      if (!measure.isFace || draft_.Face(measure.id).lineage.dead) continue;
      if (measure.IsStrip()) {
        if (PinchStrip(measure)) strips.push_back(measure.id);
        continue;
      }
      const Fins fins = draft_.FinsOfFace(measure.id);
      if (fins.size() == 2 && fins[0].edge != fins[1].edge) Fuse(fins[0], fins[1]);
    }
    Zip();
    // What is left on either side of a strip that has closed is a face of its own.
    for (Id face : strips) {
      if (draft_.Face(face).lineage.dead) continue;
      for (Id piece : PartFace(draft_, face)) pieces_.push_back({piece, face});
    }
    for (std::size_t i = 0; i < scars_.size(); ++i) {
      const DraftEdge& edge = draft_.Edge(scars_[i].edge);
      if (!edge.lineage.dead && IsKnife(edge)) CancelWall(edge.Left(), edge.Right());
    }
    for (const Scar& scar : scars_) {
      const DraftEdge& edge = draft_.Edge(scar.edge);
      if (edge.lineage.dead) continue;
      if (edge.IsRing() && edge.Left() == edge.Right()) DissolveEdge(draft_, scar.edge);
    }
    for (Id vertex : vertices_) TidyVertex(draft_, vertex);
    std::erase_if(scars_, [&](Scar& scar) { return !GetsStepBack(scar); });
    return std::move(scars_);
  }

  const std::vector<Piece>& Pieces() const { return pieces_; }

 private:
  // Edges between two vertices go first. What is left of each vanishing loop is then closed, and
  // goes once it is all the loop of one of its faces.
  void ContractEdges() {
    Ids edges;
    for (const Measure& measure : vanished_) {
      if (!measure.isFace) edges.push_back(measure.id);
    }
    for (bool closed : {false, true}) {
      const auto contract = [&](Id id) {
        const DraftEdge& edge = draft_.Edge(id);
        const bool isLoop = edge.sides[0].next.edge == id || edge.sides[1].next.edge == id;
        if (edge.start == edge.end && !(closed && isLoop)) return false;
        vertices_.push_back(ContractEdge(draft_, id));
        return true;
      };
      while (std::erase_if(edges, contract) > 0) {
      }
    }
    // What is left is a neck, at which the body would fall apart.
    Require(edges.empty(), GYX_ERROR_geometry_failed_c);
  }

  // Where a strip of a face closes between two of its edges that come together side by side, the
  // face is pinched where an end of one meets the other: its loop passes through that point twice,
  // once on either side of the strip, and is parted there. The zip then lays the two edges on each
  // other from there on, and the face falls into the pieces on either side. False where the strip
  // has already gone with the edges taken out, or no end of either lies on the other.
  bool PinchStrip(const Measure& measure) {
    const Id face = measure.id;
    const auto finOf = [&](Id edge) -> std::optional<Fin> {
      if (draft_.Edge(edge).lineage.dead) return std::nullopt;
      for (const bool positive : {true, false}) {
        if (draft_.FaceOf({edge, positive}) == face) return Fin{edge, positive};
      }
      return std::nullopt;
    };
    const std::optional<Fin> first = finOf(measure.sides[0]), second = finOf(measure.sides[1]);
    if (!first || !second || draft_.Next(*first) == *second || draft_.Next(*second) == *first) {
      return false;
    }
    for (const auto& [fin, other] : {std::pair{*first, *second}, std::pair{*second, *first}}) {
      for (const Id end : {draft_.Start(other), draft_.End(other)}) {
        const Vec3 position = draft_.Vertex(end).position;
        const DraftEdge& edge = draft_.Edge(fin.edge);
        if (!edge.arc.curve || edge.arc.Project(position).distance > reach_) continue;
        Id onto = kNone;
        for (const Id corner : {edge.start, edge.end}) {
          if (Distance(draft_.Vertex(corner).position, position) <= reach_) onto = corner;
        }
        if (onto == end) continue;
        if (onto == kNone) {
          SplitEdge(draft_, fin.edge, position);
          onto = draft_.End(Fin{fin.edge, true});
        }
        return Pinch(face, onto, end);
      }
    }
    return false;
  }

  // Joins two vertices that the face's loop passes through once each, and parts the loop there.
  bool Pinch(Id face, Id vertex, Id other) {
    const auto arriving = [&](Id at) -> std::optional<Fin> {
      std::optional<Fin> found;
      for (const Fin from : draft_.FinsFrom(at)) {
        const Fin in = from.Mate();
        if (draft_.FaceOf(in) != face) continue;
        if (found) return std::nullopt;
        found = in;
      }
      return found;
    };
    const std::optional<Fin> in = arriving(vertex), otherIn = arriving(other);
    if (!in || !otherIn) return false;
    vertices_.push_back(PinchLoop(draft_, *in, *otherIn));
    return true;
  }

  void Fuse(Fin fin, Fin other) {
    const Id face = draft_.FaceOf(fin);
    const bool step = IsStep(fin, other);
    const Id edge = FuseEdges(draft_, fin, other);
    scars_.push_back({edge, face});
    if (step) steps_[edge] = {draft_.Edge(edge).start, draft_.Edge(edge).end};
    vertices_.insert(vertices_.end(), {draft_.Edge(edge).start, draft_.Edge(edge).end});
  }

  void Zip() {
    for (; zipped_ < vertices_.size(); ++zipped_) {
      while (ZipAt(vertices_[zipped_])) {
        Require(--zipsLeft_ > 0, GYX_ERROR_geometry_failed_c);
      }
    }
  }

  // The two sides of a wall have met. The smaller takes its own area out of the larger.
  void CancelWall(Id keeper, Id other) {
    Require(walls_ == Walls::kCancel, GYX_ERROR_face_clash_c);
    if (draft_.Shape(keeper).Area().amount < draft_.Shape(other).Area().amount)
      std::swap(keeper, other);
    for (Fin fin : draft_.FinsOfFace(other)) {
      draft_.Loosen(fin.edge, Fit::kNear);
      if (const Id vertex = draft_.Start(fin)) {
        draft_.Loosen(vertex);
        vertices_.push_back(vertex);
      }
    }
    UniteFaces(draft_, keeper, other);
    draft_.KillFace(other);
    if (draft_.FinsOfFace(keeper).empty()) draft_.KillFace(keeper);
    draft_.NoteShellsChanged();
    Zip();
  }

  // Fuses one pair of edges that leave the vertex together, splitting the longer first.
  bool ZipAt(Id vertex) {
    if (vertex == kNone || draft_.Vertex(vertex).lineage.dead) return false;
    for (Fin fin : draft_.FinsFrom(vertex)) {
      const Fin beside = draft_.Previous(fin).Mate();
      if (draft_.FaceOf(fin) == kOutside || beside.edge == fin.edge ||
          Dot(draft_.Heading(fin), draft_.Heading(beside)) < kAligned) {
        continue;
      }
      const bool within = LiesAlong(fin, beside), around = LiesAlong(beside, fin);
      if ((within || around) && !IsNarrow(fin, beside, within ? fin : beside)) continue;
      if (within && around) {
        Fuse(beside.Mate(), fin);
      } else if (within || around) {
        SplitEdge(draft_, (within ? beside : fin).edge, FarPoint(within ? fin : beside));
      } else {
        continue;
      }
      return true;
    }
    return false;
  }

  Vec3 FarPoint(Fin fin) const { return draft_.Edge(fin.edge).PointAt(fin.positive ? 1 : 0); }

  bool LiesAlong(Fin fin, Fin other) const {
    const Arc& arc = draft_.Edge(other.edge).arc;
    return arc.Project(FarPoint(fin)).distance <= reach_ &&
           arc.Project(draft_.Edge(fin.edge).PointAt(0.5)).distance <= reach_;
  }

  // Whether the face lies between the two fins, and not all round them. It still has a little
  // width.
  bool IsNarrow(Fin fin, Fin beside, Fin shorter) const {
    const DraftEdge& edge = draft_.Edge(fin.edge);
    const Vec3 middle = draft_.Edge(shorter.edge).PointAt(0.5);
    const Vec3 across =
        draft_.Edge(beside.edge).arc.Project(middle).position - edge.arc.Project(middle).position;
    return (fin.positive ? 1 : -1) *
               Determinant(NormalOf(draft_.Face(draft_.FaceOf(fin)).shape, middle),
                           edge.TangentNear(middle), across) >
           -kLinearTolerance;
  }

  double Alignment(const DraftEdge& edge) const {
    const Vec3 middle = edge.PointAt(0.5);
    return Dot(NormalOf(draft_.Face(edge.Left()).shape, middle),
               NormalOf(draft_.Face(edge.Right()).shape, middle));
  }

  bool IsKnife(const DraftEdge& edge) const {
    constexpr double kOpposed = -1 + 1e-8;
    Require(edge.Left() != kOutside || edge.Right() != kOutside, GYX_ERROR_body_negated_c);
    return !edge.IsLaminar() && Alignment(edge) <= kOpposed;
  }

  // The neighbour across the fin's edge: its unit normal, the direction that leads from the edge
  // into it, and the sine through which it turns from the fin's face, below zero where the edge is
  // convex and above where it is concave.
  struct Turn {
    Id face = kNone;
    Vec3 normal;
    Vec3 inward;
    double sine = 0;
  };

  std::optional<Turn> TurnAt(Fin fin) const {
    const DraftEdge& edge = draft_.Edge(fin.edge);
    const Id neighbour = draft_.FaceOf(fin.Mate());
    if (!edge.arc.curve || neighbour == kOutside) return std::nullopt;
    const Vec3 middle = edge.PointAt(0.5);
    const Vec3 normal = NormalOf(draft_.Face(neighbour).shape, middle);
    const Vec3 inward = Cross((fin.positive ? 1 : -1) * edge.TangentNear(middle), normal);
    return Turn{neighbour, normal, inward,
                Dot(NormalOf(draft_.Face(draft_.FaceOf(fin)).shape, middle), inward)};
  }

  // Whether the face between the two fins is a step that comes back facing the other way once it
  // has closed and the change carries on. It stands where it stood, so it still bounds what it
  // bounded; it turns one way at one edge and the other way at the other; its neighbours lie
  // nearer parallel to each other than either does to it; and of those only one has moved. That
  // one closed the step by coming level with the other, and goes on past it. Met in an edge
  // instead, the two would cross where the moving one runs into the other one carried on: over
  // the one that stays, the moving face only reaches further, as it would at any edge; but over
  // the moving face itself, the one that stays would cut a wedge out of it, however narrow the
  // angle between them. There the step comes back.
  bool IsStep(Fin fin, Fin other) const {
    constexpr double kClearSine = 1e-2;
    // A strip that turns less than this from its walls is a facet of a face that bends, whose
    // neighbours cross near where it closed.
    constexpr double kSteepSine = 0.5;
    if (HasMoved(draft_, draft_.FaceOf(fin))) return false;
    std::optional<Turn> moving = TurnAt(fin), staying = TurnAt(other);
    if (!moving || !staying || moving->sine * staying->sine >= 0) return false;
    const double between = Length(Cross(moving->normal, staying->normal));
    if (std::min(std::abs(moving->sine), std::abs(staying->sine)) <=
            std::max(between + kClearSine, kSteepSine) ||
        Dot(moving->normal, staying->normal) <= 0) {
      return false;
    }
    if (HasMoved(draft_, staying->face)) std::swap(moving, staying);
    if (!HasMoved(draft_, moving->face) || HasMoved(draft_, staying->face)) return false;
    // A face at the step's concave edge moves out to close it, one at its convex edge moves in.
    // Carried on, the face that stays comes nearer the moving one over the moving one exactly
    // where it leans towards the way that one goes.
    return moving->sine * Dot(moving->inward, staying->normal) < 0 &&
           EndsCloseOver(fin, moving->face, staying->face);
  }

  // Whether each face that ends the step, and meets both its neighbours at a corner where it
  // closed, leaves room for the step to come back. A floor that stays where it is, from which the
  // step and the moving face rise and over whose rim the face that stays falls away, as at the end
  // of a groove that runs out through a round side, does not: past the step, the face that stays
  // bounds what lies under the floor, and the moving face runs into that face itself. A step
  // brought back there would stand out beyond the face that stays, over nothing but the floor
  // turned over.
  bool EndsCloseOver(Fin fin, Id moving, Id staying) const {
    const Id step = draft_.FaceOf(fin);
    const Id ends[] = {draft_.Start(fin), draft_.End(fin)};
    for (int i = 0; i < 2; ++i) {
      const Vec3 corner = draft_.Vertex(ends[i]).position;
      const Vec3 along = draft_.Vertex(ends[1 - i]).position - corner;  // Up the step.
      std::map<Id, double> intoMoving, intoStaying;  // The sine of each floor's turn.
      for (const Fin from : draft_.FinsFrom(ends[i])) {
        for (const Fin side : {from, from.Mate()}) {
          const Id end = draft_.FaceOf(side);
          if (end == step || end == moving || end == staying || end == kOutside ||
              HasMoved(draft_, end) || Dot(NormalOf(draft_.Face(end).shape, corner), along) <= 0) {
            continue;
          }
          const std::optional<Turn> turn = TurnAt(side);
          if (!turn) continue;
          if (turn->face == moving) intoMoving[end] = turn->sine;
          if (turn->face == staying) intoStaying[end] = turn->sine;
        }
      }
      for (const auto& [end, sine] : intoMoving) {
        const auto other = intoStaying.find(end);
        if (sine > 0 && other != intoStaying.end() && other->second < 0) return false;
      }
    }
    return true;
  }

  // Whether the scar is level, or closed a step that comes back. The step comes back along its
  // own scar, between the corners where it closed: a scar since joined to an edge beside it, or
  // split by one laid along it, no longer says where, and is marked so.
  bool GetsStepBack(Scar& scar) const {
    const DraftEdge& edge = draft_.Edge(scar.edge);
    if (const auto step = steps_.find(scar.edge); step != steps_.end()) {
      const auto [start, end] = step->second;
      scar.bounded = !edge.lineage.dead && ((edge.start == start && edge.end == end) ||
                                            (edge.start == end && edge.end == start));
      return true;
    }
    if (edge.lineage.dead || edge.IsLaminar()) return false;
    if (Alignment(edge) < kAligned) return false;
    const Surface &left = draft_.Face(edge.Left()).shape.surface,
                  &right = draft_.Face(edge.Right()).shape.surface;
    if (!left.As<Plane>()) return AreCoincident(left, right, reach_);
    constexpr double kParallel = 1e-4;
    return right.As<Plane>() &&
           AreParallel(left.As<Plane>()->frame.axis, right.As<Plane>()->frame.axis, kParallel);
  }

  Draft& draft_;
  std::span<const Measure> vanished_;
  Walls walls_;
  double reach_ = 100 * kLinearTolerance;  // Points nearer than this are about to be one.
  Ids vertices_;
  std::size_t zipped_ = 0;  // How many of them have been looked at.
  std::size_t zipsLeft_;
  std::vector<Scar> scars_;
  std::vector<Piece> pieces_;
  std::map<Id, std::pair<Id, Id>> steps_;  // The scars where a step closed, and their ends then.
};

}  // namespace

std::vector<Scar> Collapse(Draft& draft, std::span<const Measure> vanished, Walls walls,
                           std::vector<Piece>* pieces) {
  Collapser collapser(draft, vanished, walls);
  std::vector<Scar> scars = collapser.Run();
  if (pieces) *pieces = collapser.Pieces();
  return scars;
}

}  // namespace gyx
