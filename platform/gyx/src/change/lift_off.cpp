/*
 * Takes out pairs of vertices that are about to run together. Vertices touched by the trouble are
 * gathered, and near ones are paired where their three edges match. Matching edges are marked
 * either to be joined or to be removed, and removal carries the pairing on to their far ends. The
 * draft is changed only once all pairing is done, so the pairing reads it undisturbed.
 */
#include "change/lift_off.h"

#include <algorithm>
#include <set>

#include "change/merge.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// Two vertices are about to meet when they are nearer than this share of their other edges.
constexpr double kNearShare = 0.1;

// Two fins, one from each vertex of a pair, between the same surfaces.
using Twins = std::pair<Fin, Fin>;

class Lifter {
 public:
  explicit Lifter(Draft& draft) : draft_(draft) {}

  void Run(std::span<const Measure> vanishing, const Solution& beyond) {
    std::set<Id> suspects(beyond.lostVertices.begin(), beyond.lostVertices.end());
    Ids edges = beyond.lostEdges;
    edges.insert(edges.end(), beyond.torn.begin(), beyond.torn.end());
    for (const Measure& measure : beyond.measures) {
      if (!measure.isFace && measure.HasVanished()) edges.push_back(measure.id);
    }
    for (const Measure& measure : vanishing) {
      if (!measure.isFace) edges.push_back(measure.id);
    }
    for (Id edge : edges) suspects.insert({draft_.Edge(edge).start, draft_.Edge(edge).end});
    // An edge may lack end vertices, and kNone must not be looked up below.
    suspects.erase(kNone);

    const Ids vertices(suspects.begin(), suspects.end());
    std::vector<Box3> reaches;
    for (Id id : vertices) {
      double longest = 0;
      for (Id edge : draft_.Vertex(id).edges)
        longest = std::max(longest, RoughLength(draft_.Edge(edge).arc));
      // The longest edge sets the reach, so this sieve is coarse: TwinsOf may still turn down what
      // it lets through.
      reaches.push_back(Box3::Around(draft_.Vertex(id).position, kNearShare * longest));
    }
    // A refusal is passed over here, as a vertex may overlap several others or have been paired
    // already through an edge.
    for (const auto& [a, b] : BoxTree(reaches).OverlappingPairs()) Pair(vertices[a], vertices[b]);
    Require(!paired_.empty(), GYX_ERROR_geometry_failed_c);
    Reconnect();
  }

 private:
  bool AreAlike(Id a, Id b) const {
    return a == b ||
           (a != kOutside && b != kOutside && AreFlush(draft_.Face(a).shape, draft_.Face(b).shape));
  }

  // The two corners are mirror images, so a fin's twin has its faces the other way round.
  std::vector<Twins> TwinsOf(Id a, Id b) const {
    const Fins first = draft_.FinsFrom(a), second = draft_.FinsFrom(b);
    if (first.size() != 3 || second.size() != 3) return {};
    const double apart = Distance(draft_.Vertex(a).position, draft_.Vertex(b).position);
    std::vector<Twins> twins;
    for (Fin fin : first) {
      const auto twin = std::ranges::find_if(second, [&](Fin other) {
        return AreAlike(draft_.FaceOf(fin), draft_.FaceOf(other.Mate())) &&
               AreAlike(draft_.FaceOf(fin.Mate()), draft_.FaceOf(other));
      });
      if (twin == second.end()) return {};
      // Two separate edges must be long beside the gap: at 0.5 apart, a length of 4 is refused,
      // since 0.5 > 0.4. A shared edge is exempt, as it may be the short one between the two.
      if (twin->edge != fin.edge && apart > kNearShare * RoughLength(draft_.Edge(fin.edge).arc))
        return {};
      twins.emplace_back(fin, *twin);
    }
    return twins;
  }

  bool Pair(Id a, Id b) {
    if (paired_.contains(a) || paired_.contains(b)) return false;
    const std::vector<Twins> twins = TwinsOf(a, b);
    if (twins.empty()) return false;
    paired_.insert({a, b});
    const double apart = Distance(draft_.Vertex(a).position, draft_.Vertex(b).position);
    for (const auto& [fin, twin] : twins) {
      // With the ends 1 apart, a shared edge of length 4 lies between them (0.4 <= 1) and goes.
      // One of length 40 runs round the long way (4 > 1) and can be joined to itself.
      const bool isBetween =
          fin.edge == twin.edge && kNearShare * RoughLength(draft_.Edge(fin.edge).arc) <= apart;
      if (!isBetween && Dot(draft_.Heading(fin), draft_.Heading(twin)) < 0) {
        joints_.emplace_back(fin, twin);
      } else if (doomed_.insert(fin.edge).second && !isBetween) {
        doomed_.insert(twin.edge);
        // Edges that leave side by side go together, so their far ends must form a pair too. There
        // the edge is already doomed, which keeps the recursion from turning back.
        Require(Pair(draft_.End(fin), draft_.End(twin)), GYX_ERROR_geometry_failed_c);
      }
    }
    return true;
  }

  // A merge can kill a face that is still named in `trimmed`, and its heir may have died in turn,
  // hence the loop.
  Id Survivor(Id face) const {
    while (face != kOutside && draft_.Face(face).lineage.dead)
      face = draft_.Face(face).lineage.heir;
    return face;
  }

  void Reconnect() {
    std::set<Id> trimmed;
    for (Id edge : doomed_) {
      // The faces are noted while the edge still exists, to find those left without edges at the
      // end.
      trimmed.insert({draft_.Edge(edge).Left(), draft_.Edge(edge).Right()});
      draft_.KillEdge(edge);
    }
    Ids joined;
    for (const auto& [fin, twin] : joints_) {
      // The position must be read before SetStart moves the fin off its old vertex. The old
      // vertices are killed after all joints have left them.
      joined.push_back(draft_.AddVertex(draft_.Vertex(draft_.Start(fin)).position, {}));
      for (const auto& [from, to] : {Twins{fin, twin}, Twins{twin, fin}}) {
        draft_.SetStart(from, joined.back());
        draft_.Link(from.Mate(), to);
      }
      draft_.Loosen(joined.back());
    }
    for (Id vertex : paired_) draft_.KillVertex(vertex);

    for (const auto& [fin, twin] : joints_) {
      for (const auto& [from, to] : {Twins{fin, twin}, Twins{twin, fin}}) {
        const Id a = Survivor(draft_.FaceOf(from.Mate())), b = Survivor(draft_.FaceOf(to));
        if (a != b) MergeFaces(draft_, IsSenior(a, b) ? a : b, IsSenior(a, b) ? b : a);
      }
    }
    for (Id vertex : joined) TidyVertex(draft_, vertex);
    for (Id face : trimmed) {
      if (face != kOutside && Survivor(face) == face && draft_.FinsOfFace(face).empty())
        draft_.KillFace(face);
    }
    draft_.NoteShellsChanged();
  }

  Draft& draft_;
  std::set<Id> paired_;
  std::set<Id> doomed_;  // Edges.
  std::vector<Twins> joints_;
};

}  // namespace

void LiftOff(Draft& draft, std::span<const Measure> vanishing, const Solution& beyond) {
  Lifter(draft).Run(vanishing, beyond);
}

}  // namespace gyx
