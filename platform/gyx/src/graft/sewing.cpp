// Each new edge has the rim's face on its left and the host on its right, so what the hosts lose
// lies to the left of the line.

#include "graft/sewing.h"

#include <algorithm>
#include <map>
#include <set>

#include "draft/surgery.h"

namespace gyx {
namespace {

Fin InDraft(Tag fin) { return {GetFin(fin).edge, GetFin(fin).positive}; }

// The vertex at which one stretch ends and the next starts, and the fins that meet there.
struct Joint {
  Id vertex = kNone;
  // Of the rim's faces, at a corner: where the earlier goes on, and where the later comes from.
  Fin inwards;
  Fin outwards;
  // Of the hosts, at a crossing: the fins that stay, in the earlier and in the later.
  Fin keptArriving;
  Fin keptLeaving;
};

class Sewer {
 public:
  Sewer(Draft& draft, const Rim& rim, const Landing& landing)
      : draft_(draft), rim_(rim), landing_(landing), joints_(landing.size()) {}

  Ids Run() {
    for (std::size_t i = 0; i < landing_.size(); ++i) {
      Require(!draft_.Face(landing_[i].host).lineage.dead, GYX_ERROR_geometry_failed_c);
      if (landing_[i].crossing) joints_[i].vertex = VertexAtCrossing(landing_[i]);
    }
    Ids lost;
    for (std::size_t i = 0; i < landing_.size(); ++i) {
      if (landing_[i].crossing) SortHostFins(i, lost);
      if (landing_[i].corner) MoveCorner(i);
    }
    RemoveFromHosts(lost);
    const Ids edges = AddEdges();
    RemoveRim();
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (joints_[i].vertex) LinkAt(i, edges[Before(i)], edges[i]);
    }
    return edges;
  }

 private:
  std::size_t Before(std::size_t i) const { return (i + landing_.size() - 1) % landing_.size(); }

  // The edge may have been split already, by this line or by another.
  Id VertexAtCrossing(const Stretch& stretch) {
    if (IsA(stretch.crossing, SLB_CLASS_vertex)) return stretch.crossing;
    const Vec3 point = stretch.Start();
    Ids pieces{stretch.crossing};
    for (Id edge : draft_.ChangedEdges()) {
      if (std::ranges::count(pieces, draft_.Edge(edge).lineage.splitFrom)) pieces.push_back(edge);
    }
    std::erase_if(pieces, [&](Id edge) { return draft_.Edge(edge).lineage.dead; });
    Require(!pieces.empty(), GYX_ERROR_geometry_failed_c);
    const auto gapTo = [&](Id edge) { return draft_.Edge(edge).arc.Project(point).distance; };
    const Id edge = std::ranges::min(pieces, {}, gapTo);
    const DraftEdge& record = draft_.Edge(edge);
    const double tolerance = 100 * std::max(kLinearTolerance, record.tolerance);
    const auto endsThere = [&](Id vertex) {
      return vertex && AreCoincident(draft_.Vertex(vertex).position, point, tolerance);
    };
    Require(gapTo(edge) <= tolerance && !endsThere(record.start) && !endsThere(record.end),
            GYX_ERROR_geometry_failed_c);
    return draft_.Edge(SplitEdge(draft_, edge, point)).start;
  }

  // The fins that leave the vertex are lost from the later host's round to the earlier host's.
  void SortHostFins(std::size_t i, Ids& lost) {
    Joint& joint = joints_[i];
    Require(!draft_.Vertex(joint.vertex).lineage.dead, GYX_ERROR_geometry_failed_c);
    const Fins fan = draft_.FinsFrom(joint.vertex);
    const auto placeOf = [&](Id host) {
      const auto found = std::ranges::find(fan, host, [&](Fin fin) { return draft_.FaceOf(fin); });
      Require(found != fan.end(), GYX_ERROR_geometry_failed_c);
      return static_cast<std::size_t>(found - fan.begin());
    };
    const std::size_t earlier = placeOf(landing_[Before(i)].host),
                      later = placeOf(landing_[i].host);
    joint.keptArriving = draft_.Previous(fan[earlier]);
    joint.keptLeaving = fan[later];
    for (std::size_t k = later; k != earlier;) {
      k = (k + 1) % fan.size();
      lost.push_back(fan[k].edge);
    }
    kept_.insert({joint.keptArriving.edge, joint.keptLeaving.edge});
    crossings_.insert(joint.vertex);
  }

  void MoveCorner(std::size_t i) {
    const std::size_t corner = *landing_[i].corner;
    const Fin fin = InDraft(rim_[corner]);
    const Id old = draft_.Start(fin);
    Joint& joint = joints_[i];
    joint.inwards = draft_.Next(InDraft(rim_[(corner + rim_.size() - 1) % rim_.size()]));
    joint.outwards = draft_.Previous(fin);
    const Fins fan = draft_.FinsFrom(old);
    if (joint.vertex == kNone) {
      joint.vertex = old;
      draft_.SetPosition(old, landing_[i].Start());
    }
    for (Fin side : fan) {
      if (draft_.Edge(side.edge).IsLaminar()) continue;
      if (joint.vertex != old) draft_.SetStart(side, joint.vertex);
      draft_.Loosen(side.edge, Fit::kNear);
    }
    heirs_[old] = joint.vertex;
  }

  // Spreads from the lost edges as far as the line. A face that the line does not cross goes whole.
  void RemoveFromHosts(Ids edges) {
    std::set<Id> crossed{kOutside}, seen, faces, vertices;
    for (const Stretch& stretch : landing_) crossed.insert(stretch.host);
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const Id id = edges[i];
      if (!seen.insert(id).second) continue;
      Require(!kept_.contains(id), GYX_ERROR_geometry_failed_c);
      const DraftEdge& edge = draft_.Edge(id);
      for (Id vertex : {edge.start, edge.end}) {
        if (!vertex || crossings_.contains(vertex) || !vertices.insert(vertex).second) continue;
        std::ranges::copy(draft_.Vertex(vertex).edges, std::back_inserter(edges));
      }
      for (Id face : {edge.Left(), edge.Right()}) {
        if (crossed.contains(face) || !faces.insert(face).second) continue;
        for (Fin fin : draft_.FinsOfFace(face)) edges.push_back(fin.edge);
        vertices.insert(draft_.Face(face).apexes.begin(), draft_.Face(face).apexes.end());
      }
    }
    for (Id edge : seen) draft_.KillEdge(edge);
    for (Id vertex : vertices) draft_.KillVertex(vertex);
    for (Id face : faces) draft_.KillFace(face);
  }

  Ids AddEdges() {
    Ids edges;
    for (std::size_t i = 0; i < landing_.size(); ++i) {
      const Stretch& stretch = landing_[i];
      const Id edge =
          draft_.AddEdge(stretch.arc, stretch.sense, joints_[i].vertex,
                         joints_[(i + 1) % joints_.size()].vertex, {.madeFrom = stretch.oldEdge});
      draft_.SetFace({edge, true}, stretch.face);
      draft_.SetFace({edge, false}, stretch.host);
      heirs_.try_emplace(stretch.oldEdge, edge);
      edges.push_back(edge);
    }
    return edges;
  }

  void RemoveRim() {
    const auto heirOf = [&](Id id) { return heirs_.contains(id) ? heirs_.at(id) : kNone; };
    Ids vertices;
    for (Tag fin : rim_) {
      const Id edge = GetFin(fin).edge;
      if (const Id vertex = FinStart(fin); vertex && heirOf(vertex) != vertex) {
        vertices.push_back(vertex);
      }
      draft_.KillEdge(edge, heirOf(edge));
    }
    for (Id vertex : vertices) draft_.KillVertex(vertex, heirOf(vertex));
  }

  void LinkAt(std::size_t i, Id earlier, Id later) {
    const Joint& joint = joints_[i];
    if (landing_[i].corner) {
      draft_.Link({earlier, true}, joint.inwards);
      draft_.Link(joint.outwards, {later, true});
    } else {
      draft_.Link({earlier, true}, {later, true});
    }
    if (landing_[i].crossing) {
      draft_.Link(joint.keptArriving, {earlier, false});
      draft_.Link({later, false}, joint.keptLeaving);
    } else {
      draft_.Link({later, false}, {earlier, false});
    }
  }

  Draft& draft_;
  const Rim& rim_;
  const Landing& landing_;
  std::vector<Joint> joints_;  // At the start of each stretch.
  std::set<Id> crossings_;
  std::set<Id> kept_;
  std::map<Id, Id> heirs_;  // Of the rim's edges and vertices.
};

}  // namespace

void Seat(Draft& draft, const Rim& rim, Tag host) {
  for (Tag fin : rim) draft.SetFace(InDraft(fin).Mate(), host);
}

Ids Sew(Draft& draft, const Rim& rim, const Landing& landing) {
  return Sewer(draft, rim, landing).Run();
}

}  // namespace gyx
