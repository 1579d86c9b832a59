#pragma once

// Finds the vertices and edges of a draft for new surfaces, with the topology as it is.
//
// Vertices come first, each as the common point of its faces; then each edge is the stretch of its
// faces' intersection between its vertices. Surfaces that touch are never intersected: such an edge
// has a guide, a curve known beforehand, on which its vertices are then found. Where there is a
// choice, every edge and vertex stays on the branch that it is on.
//
// The solver changes nothing, and what cannot be solved is listed instead of thrown: that is how
// "change/follower.h" learns where the topology has to change.

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "change/contact.h"
#include "change/point_conditions.h"
#include "draft/draft.h"
#include "gyx/face_change.h"

namespace gyx {

// The new surface of a face.
struct Placement {
  OrientedSurface shape;
  // Takes the face as it is in the draft to about where it goes. It only tells where to look...
  std::optional<Transform> carry;
  // ...unless the change is that very motion, which laminar edges then share.
  bool rigid = false;
  bool keepsParameters = false;          // Laminar edges stay at their surface parameters.
  std::optional<Vec3> keepsHeightAlong;  // They move square to this direction.
  // The surface is bent so that the border where it meets a face that this motion carries rigidly
  // moves with that face: their edges there are carried with it.
  std::optional<Transform> bentWith;
  // The face is carried whole by this rigid motion with the faces round it, which move alike but
  // are remade rather than carried: its edges go with it where they lie on the face beyond.
  bool carriesEdges = false;
  // A blend that rolls on an under carried on past the border of its surface, as the file might
  // have gone on with it.
  bool rollsPastItsUnders = false;
};

using Placements = std::map<Id, Placement>;

// Geometry that the caller has chosen.
struct Demands {
  struct Edge {
    Curve curve;
    std::optional<bool> sense;  // None to go by the edge's present direction.
    bool projected = false;     // The edge is the feet of `curve` on its face.
    Surface cutter;             // In place of a curve: the edge is where this crosses its face.
    GYX_edge_use use = GYX_edge_use_yes_c;
    double tolerance = kLinearTolerance;
  };
  struct Vertex {
    Vec3 position;
    double tolerance = kLinearTolerance;
  };

  std::map<Id, Edge> edges;
  std::map<Id, Vertex> vertices;
  std::map<Id, Vec3> help;  // Of edges and vertices: take the branch nearest to this.
};

// The length of an edge, or the width of a face between two rings or across a strip of it between
// two of its edges. It is negative once the two ends have passed each other.
struct Measure {
  Id id = kNone;
  bool isFace = false;
  double before = 0;
  double after = 0;
  // An edge whose two ends the faces now hold at one point: it is gone there, not turned round.
  bool endsMeet = false;
  // Of a face that closes across a strip between two straight edges of its own that run side by
  // side, as a ledge does between a wall and a slope that falls away from it: those edges.
  Id sides[2] = {kNone, kNone};

  bool IsStrip() const { return isFace && sides[0] != kNone; }

  // Parts read from files in millimetres keep edges and sides as narrow as the tolerance, which the
  // solver cannot tell from vanishing ones. Such a one has vanished only once it shortens.
  bool HasVanished() const {
    constexpr double kSteady = 1e-3 * kLinearTolerance;  // A length that changes by less is kept.
    const bool keepsItsLength = before >= kLinearTolerance && after >= before - kSteady;
    return after <= 2 * kLinearTolerance && !keepsItsLength;
  }
};

struct Solution {
  struct Vertex {
    Id id = kNone;
    Vec3 position;
    double tolerance = 0;
    std::optional<double> heldWithin;  // As the draft's vertex has it.

    // So that edges reach it, while the room within which its faces hold it stays as it was.
    void Widen(double reach) {
      if (reach <= tolerance) return;
      if (!heldWithin) heldWithin = tolerance;
      tolerance = reach;
    }
  };
  struct Edge {
    Id id = kNone;
    Arc arc;  // From the start to the end, even if the edge has turned round.
    bool sense = true;
    double tolerance = 0;
  };

  // Only those that change.
  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Measure> measures;

  // Vertices of more than three faces, which have no common point, or only one within the vertex's
  // tolerance that an edge between them cannot reach.
  Ids crowded;
  Ids torn;          // Smooth edges whose faces no longer meet.
  Ids lostVertices;  // The others that were not found.
  Ids lostEdges;

  bool IsComplete() const {
    return crowded.empty() && torn.empty() && lostVertices.empty() && lostEdges.empty();
  }
  bool IsSound() const;  // Complete, and nothing has vanished.
};

class Solver {
 public:
  // All three must outlive the solver. `spend`, where given, is called before each vertex and edge
  // is sought, and before each start that a search for a vertex solves from; it may throw to end
  // the solve, as a bound of work does.
  Solver(const Draft& draft, const Placements& placements, const Demands& demands,
         std::function<void()> spend = {})
      : draft_(draft), placements_(placements), demands_(demands), spend_(std::move(spend)) {}

  // Everything round the placed faces, and whatever is loose or demanded.
  Solution Solve();

  // What is known of an edge's new curve before its vertices are.
  struct Guide {
    Curve curve;  // None for a sharp edge that has to be found by intersection.
    bool sense = true;
    double tolerance = kLinearTolerance;
    bool torn = false;
    bool sharpened = false;  // It was smooth, and its faces now cross.
    // Its faces stay, and meet so nearly smoothly that only the curve tells where: a vertex that
    // they share with a third face lies where the curve meets that face.
    bool almostSmooth = false;
    // Where `curve` carries this one on past its ends with the same parameters: an edge that lies
    // within it keeps it.
    Curve within;
  };
  const Guide& GuideOf(Id edge);

  const Draft& GetDraft() const { return draft_; }
  const OrientedSurface& ShapeOf(Id face) const;
  bool IsPlaced(Id face) const { return placements_.contains(face); }

 private:
  struct FoundEdge {
    Arc arc;
    bool sense = true;
    double length = 0;
    double tolerance = 0;  // The least that the edge then needs: its curve is off its faces.
  };

  const Placement* PlacementOf(Id face) const;
  const Vec3& PositionOf(Id vertex) const;
  // The edge's curve, if both its faces stay or make one motion, or one is bent with the other.
  std::optional<Curve> CarriedWhole(const DraftEdge& edge) const;
  // The edge's curve carried with the face whose motion the other is bent with.
  std::optional<Curve> CarriedAlongBend(const DraftEdge& edge, const Placement* left,
                                        const Placement* right) const;
  // The edge between two faces bent with one motion, along the line of their nets where it ran.
  std::optional<Curve> CarriedBetweenBends(const DraftEdge& edge, const Placement* left,
                                           const Placement* right) const;
  std::optional<Curve> CarriedWithPatch(const DraftEdge& edge, const Placement* left,
                                        const Placement* right) const;
  // The old curve of an edge whose faces both stay, when only its vertices have moved and the
  // curve still lies on both faces.
  std::optional<Curve> KeptBetweenStaying(const DraftEdge& edge) const;
  Transform CarryOf(const DraftEdge& edge) const;
  // Along the intersection at `point`, the way that keeps the edge convex or concave.
  Vec3 TurnDirection(const DraftEdge& edge, const Vec3& point) const;

  // ---- Guides ----
  Guide FindGuide(Id id);
  Guide GuideAlong(const DraftEdge& edge, const Curve& curve) const;
  std::optional<Guide> DemandedGuide(Id id, const Demands::Edge& demand) const;
  static Guide Reaching(const Curve& curve, bool sense);
  // The line of one free-form face's parameters that the edge runs along, where it lies on the
  // other face as well, as carried on: they meet along it.
  std::optional<Curve> SharedParameterLine(const DraftEdge& edge) const;
  Guide LaminarGuide(const DraftEdge& edge) const;
  Guide SmoothGuide(Id id);
  // Where a tube runs on smoothly into a face that is no tube, as a remade round does into a
  // file's free-form one, they meet along a section of the tube. It is taken where it lies on the
  // other face within the tolerance to which the file wrote its round; where the ball that they
  // would share is known and the face does not hold its section, they part, and it is torn. None
  // where the edge is no such section.
  std::optional<Guide> SectionGuide(Id id);
  // Where an end of the edge goes by the faces there but `beside` and the curves of its other
  // edges, where two of those cross there steeply enough to pin it: the steeper the better.
  std::optional<Vec3> PinnedEnd(Id id, Id beside);
  Guide SharpenedGuide(const DraftEdge& edge) const;
  Guide LooseChordGuide(const DraftEdge& edge, const Curve& straight) const;
  Guide ChordGuide(const DraftEdge& edge) const;
  std::optional<Curve> CutBy(const DraftEdge& edge, const Surface& cutter) const;

  // ---- Vertices ----
  void SolveVertex(Id id, bool loose);
  PointConditions ConditionsOf(Id id);
  // Whether the vertex is of three faces ruled along one way, as upright walls and the rounds
  // between them are: once the line that they shared parts, no point lies on all three.
  bool AreRuledAlongOneWay(Id id) const;
  std::optional<Vec3> FindVertex(Id id, const PointConditions& conditions, bool loose);
  // A file may write the smooth edge between two free-form faces that stay as an exact curve, as
  // the seam between the halves of a round boss is a circle. The faces hold that curve only as far
  // as their own surfaces reach: once a face that moves away from the edge has had them carried on
  // past their borders, they part from it, and a vertex held on it is lost. Such a vertex is then
  // sought on the line of parameters along which they go on meeting as carried, and taken only
  // past the ends of those edges, which then keep that line as their guide. None, and the guides
  // as they were, where it is not found so.
  std::optional<Vec3> FindPastExactCurves(Id id, PointConditions& conditions, bool loose);
  // Whether the face is free-form and carried on past the borders of its own surface.
  bool IsCarriedOn(Id face) const;
  bool KeepsBranch(Id id, const Vec3& position);
  // Where a vertex found off its faces on a guide that is off them too goes instead: where the
  // faces and its other guides meet. None where they do not hold it, or hold it little nearer.
  std::optional<Vec3> NearerItsFaces(Id id, const PointConditions& conditions,
                                     const Vec3& position);
  // A vertex that no point holds within the room of its edges, where the change drags it along a
  // smooth edge past the end of that edge's curve, as past the corner of two pairs of tangent faces
  // that a file wrote exact: the curve is carried on straight, and leaves the faces that it runs
  // between, which bend away from it. Where the faces and the other curves hold the vertex without
  // the curves carried on, it goes there, as long as it lies no farther from each of them than that
  // curve has left its faces, and the room besides. None where they do not hold it so.
  std::optional<Vec3> HeldPastEndsOfSmoothCurves(Id id, const PointConditions& conditions);
  // A vertex of more than three faces, two of which meet there at a small angle, as a file draws a
  // round tangent to the face that it leaves, and go on doing so where the change puts them, as
  // where the round slides along that face: the line where those two cross binds the vertex no
  // closer than the others hold it. Where the faces and the other curves hold it
  // within the tolerance that the file gave it, it goes there, `conditions` lose that line, and
  // the edge along it is drawn over to the vertex. None where they do not, or hold it little
  // nearer than `position` is held, or only past the end of such an edge between faces that stay.
  std::optional<Vec3> HeldWithoutTangentCrossings(Id id, PointConditions& conditions,
                                                  const std::optional<Vec3>& position);
  // A vertex of three faces or fewer that a guide ends short of, as where the change carries the
  // vertex on past the end of an edge carried with a corner patch, whose curve goes no farther:
  // the guide does not hold it there, and a tolerance widened to cover the miss would be the room
  // that it is held by at the next stop of a follow, where the miss may grow as much again. Where
  // the faces and the other curves hold it within the tolerance that the draft gave it before any
  // widening, it goes there, `conditions` lose the guides that end short, and the edges along them
  // are drawn over to it. None for an exact vertex, where they do not hold it so, or where no guide
  // ends short of where the faces hold it near `found`, where the vertex was found.
  std::optional<Vec3> HeldPastEndsOfGuides(Id id, PointConditions& conditions, const Vec3& found);
  // Whether the edge, on `guide`, runs where its two faces, as the change puts them, meet at a
  // small angle or touch beside the vertex `at`, as faces that a file drew tangent to each other do
  // once it has rounded them. A loose edge, as one drawn over to `at` before, is asked at its other
  // end; one looser than `room` does not.
  bool IsTangentCrossing(const DraftEdge& edge, const Curve& guide, Id at, double room) const;
  // Whether `point` lies farther than `room` beyond an end of the edge, along its direction there,
  // where both of its faces keep their surfaces. They then meet where they did, along the edge's
  // curve, which ends where the file ended one of them, as at the tip of a corner patch: past it,
  // only their surfaces carried on beyond the face hold the point, and a corner held there off the
  // curve is not one that those faces make.
  bool IsPastEndOfKeptEdge(const DraftEdge& edge, const Vec3& point, double room) const;
  // Where the crossing would end were the vertex split: of the vertex's faces other than the two
  // of `crossing`, the one that `guide` meets nearest the crossing's far end, and how far past the
  // foot of `point` it meets it, towards that end. No face where each runs along the guide.
  struct CrossingEnd {
    Id face = kNone;
    double ahead = 0;
  };
  CrossingEnd EndOfCrossing(Id vertex, Id crossing, const Curve& guide, const Vec3& point);

  // ---- Edges ----
  void SolveEdge(Id id);
  std::optional<FoundEdge> FindEdge(Id id);
  std::optional<FoundEdge> FindEdgeToLooseEnds(Id id);
  bool ReachesVertices(const DraftEdge& edge, const Arc& arc, bool sense) const;
  // How far from a vertex that its faces hold only loosely the edge between two of them may end:
  // twice the gap, or more where they cross at a small angle there.
  struct LooseHold;
  double LooseReach(const DraftEdge& edge, Id vertex, const LooseHold& hold) const;
  std::optional<FoundEdge> FitOn(const DraftEdge& edge, const Curve& curve, bool sense) const;
  std::optional<FoundEdge> FitOnBranches(const DraftEdge& edge,
                                         const std::vector<Curve>& branches) const;
  std::optional<FoundEdge> FitOnOldCurve(const DraftEdge& edge) const;
  std::optional<FoundEdge> March(const DraftEdge& edge) const;
  // Where two faces cross at a small angle, a vertex that a file wrote within the tolerance of a
  // tolerant edge from both may still lie far from where they cross, seen along their line: the
  // arc of their crossing, its ends drawn over to the vertices and the pull fading along it, if
  // that stays within the edge's tolerance of both faces.
  std::optional<Arc> BentToLooseEnds(const DraftEdge& edge, const Arc& arc) const;
  // The edge's guide drawn over to a vertex that its faces and the others there hold off it, as
  // `HeldWithoutTangentCrossings` and `HeldPastEndsOfGuides` leave one, with the tolerance that the
  // curve then needs.
  std::optional<FoundEdge> DrawnOverToHeldVertex(Id id, const Guide& guide) const;
  // The crossing `along` from the start to the end, its ends drawn over to the vertices and the
  // pull fading along it, where each point and the curve stay within `tolerance` of both faces.
  std::optional<Arc> PulledOver(const DraftEdge& edge, const std::function<Vec3(double)>& along,
                                double tolerance) const;
  std::optional<FoundEdge> MarchRound(const DraftEdge& edge) const;
  void MeasureBands();
  // A face may close across its width where two of its straight edges come together side by
  // side, with no edge shrinking: the width between them is measured while it narrows.
  void MeasureStrips();
  // A vertex of more than three faces that they hold only within its tolerance, as vertices read
  // from files may be held, is found while its faces part. Where they meet at small angles, the
  // edges between them then pass it by several times the gap, and cannot reach it: such a vertex
  // is crowded, for the follow to split, and its edges wait for the split.
  void CrowdWhereEdgesMiss();

  const Draft& draft_;
  const Placements& placements_;
  const Demands& demands_;
  std::function<void()> spend_;
  std::unordered_map<Id, Guide> guides_;
  std::set<Id> seeking_;  // The edges whose guides are being sought.
  std::unordered_map<Id, std::optional<Solution::Vertex>> vertices_;
  // The feet that the vertices' conditions find, which their edges and neighbours ask for again.
  mutable KeptFeet feet_;
  // The vertices of three faces that their faces and curves hold only loosely, as the curve of a
  // smooth edge between two of them may: within the tolerance of each, but not on all of them.
  struct LooseHold {
    double gap = 0;   // The distance to the farthest of them.
    double most = 0;  // The farthest that an edge may then end from the vertex.
  };
  std::unordered_map<Id, LooseHold> gaps_;
  bool widened_ = false;  // While edges may end as far from such vertices as they allow.
  // Of more than three faces, found off one of them by more than half the linear tolerance.
  std::set<Id> heldWithinTolerance_;
  // Edges along tangent crossings that a vertex of more than three faces no longer lies on, and
  // along guides that end short of their vertices.
  std::set<Id> drawnOver_;
  // The vertices that their faces hold past the ends of guides.
  std::set<Id> heldPastGuides_;
  Solution solution_;
};

inline Solution Solve(const Draft& draft, const Placements& placements = {},
                      const Demands& demands = {}, std::function<void()> spend = {}) {
  return Solver(draft, placements, demands, std::move(spend)).Solve();
}

// Gives the draft the surfaces, and the geometry of a complete solution for them.
void Apply(const Solution& solution, const Placements& placements, Draft& draft);

// Whether the faces of an edge that has two meet smoothly, as they are in the draft.
bool IsSmooth(const Draft& draft, const DraftEdge& edge, double angle = kSmoothAngle);

// Near enough for comparing: exact for lines and circles.
double RoughLength(const Arc& arc);

// The sense in which `curve` continues the edge, once that has been carried.
bool SenseLike(const DraftEdge& edge, const Curve& curve, const Transform& carry = {});

}  // namespace gyx
