// Each fin of a blended edge gives way to a lip: the line along which the ball touches that fin's
// face. At a vertex, the blended edges divide the faces into sectors, and the two lips that enter a
// sector meet there in a new vertex. Cross edges between those vertices end the blends.

#include "blends/edge_blending.h"

#include <algorithm>
#include <set>

#include "change/blend_surfaces.h"
#include "change/contact.h"
#include "change/solver.h"
#include "corvane/geom/construct.h"

namespace gyx {
namespace {

constexpr GYX_error kFailed = GYX_ERROR_blend_failed_c;
// Edges run on from each other when they part by less than this angle.
constexpr double kRunOnAngle = 1e-5;

struct Lip {
  Id edge = kNone;  // It runs the way its fin did.
  Curve curve;
  // Exactly one of a blend's two lips has this true: both are judged against one spine, but the
  // lips run opposite ways, as their fins did.
  bool sense = true;

  Fin InUnder() const { return {edge, true}; }
  Fin InBlend() const { return {edge, false}; }
};

struct Blend {
  Id face = kNone;
  Curve spine;
  bool convex = true;
};

// Works on the draft in stages: first the blend faces and lips without ends, then the vertices,
// then the removal of the old edges, and last the curves. The old edges must stay until every
// vertex is open, because faces, headings and positions are still read through their fins.
class EdgeBlender {
 public:
  EdgeBlender(Draft& draft, double radius) : draft_(draft), radius_(radius) {}

  std::map<Id, Id> Run(const Ids& given) {
    const Ids edges = WithContinuations(given);
    for (Id edge : edges) AddBlend(edge);

    // The fans are read before any is taken apart.
    std::vector<std::pair<Id, Fins>> fans;
    // Seeding with kNone passes over the missing ends of a ring edge. A vertex shared by two
    // blended edges is opened once.
    std::set<Id> seen{kNone};
    for (Id edge : edges) {
      for (Id vertex : {draft_.Edge(edge).start, draft_.Edge(edge).end}) {
        if (seen.insert(vertex).second) fans.emplace_back(vertex, draft_.FinsFrom(vertex));
      }
    }
    for (const auto& [vertex, fan] : fans) OpenVertex(vertex, fan);

    std::map<Id, Id> faces;
    for (Id edge : edges) {
      faces[edge] = blends_.at(edge).face;
      draft_.KillEdge(edge);
    }
    for (const auto& [vertex, fan] : fans) {
      // A blend that runs out to a point still uses the old vertex, so only vertices left without
      // edges go.
      if (draft_.Vertex(vertex).edges.empty()) draft_.KillVertex(vertex);
    }
    // The lips get their ranges only now, since the vertices at both ends have to be in place. The
    // loosened edges are then left to Solve.
    for (const auto& [fin, lip] : lips_) FitLip(lip);
    const Solution solution = Solve(draft_);
    Require(solution.IsSound(), kFailed);
    Apply(solution, {}, draft_);
    return faces;
  }

 private:
  const OrientedSurface& UnderOf(Fin fin) const { return draft_.Face(draft_.FaceOf(fin)).shape; }
  bool IsBlended(Fin fin) const { return blends_.contains(fin.edge); }
  const Vec3& StartOf(Fin fin) const { return draft_.Vertex(draft_.Start(fin)).position; }

  // Both fins start at the same vertex, so a straight run has opposite headings: east and west
  // give an angle of 0 after the reversal. A fin does not run on to itself, as that angle is a
  // half turn.
  bool RunOn(Fin fin, Fin other) const {
    return Angle(draft_.Heading(fin), -draft_.Heading(other)) <= kRunOnAngle;
  }

  bool IsTangentAtStart(Fin fin) const {
    return Angle(NormalOf(UnderOf(fin), StartOf(fin)),
                 NormalOf(UnderOf(fin.Mate()), StartOf(fin))) <= kRunOnAngle;
  }

  Ids WithContinuations(Ids edges) const {
    std::set<Id> seen(edges.begin(), edges.end());
    // The list grows while it is walked, so whole chains are followed: given only a, with b after
    // it and c after b, the result is a, b, c. `seen` admits an edge once, which ends the walk on
    // a closed chain. An index is used because push_back may move the elements.
    for (std::size_t i = 0; i < edges.size(); ++i) {
      Require(!draft_.Edge(edges[i]).IsLaminar(), kFailed);
      if (draft_.Edge(edges[i]).IsRing()) continue;
      for (const Fin fin : {Fin{edges[i], true}, Fin{edges[i], false}}) {
        if (IsTangentAtStart(fin)) continue;
        for (Fin next : draft_.FinsFrom(draft_.Start(fin))) {
          if (draft_.Edge(next.edge).IsLaminar() || !RunOn(fin, next) || IsTangentAtStart(next))
            continue;
          if (seen.insert(next.edge).second) edges.push_back(next.edge);
        }
      }
    }
    return edges;
  }

  // ---- Faces and lips ----

  void AddBlend(Id id) {
    const DraftEdge edge = draft_.Edge(id);
    const Fin forth{id, true};
    // These are copies, as the draft gains a face while they are in use.
    const OrientedSurface left = UnderOf(forth), right = UnderOf(forth.Mate());
    const Vec3 middle = edge.PointAt(0.5), along = edge.TangentAt(0.5);
    const Vec3 leftNormal = NormalOf(left, middle), rightNormal = NormalOf(right, middle);
    // With parallel normals the cross product below gives no direction for the spine, so a smooth
    // edge cannot be blended.
    Require(!AreParallel(leftNormal, rightNormal, kRunOnAngle), kFailed);
    const bool convex = Determinant(along, leftNormal, rightNormal) > 0;
    // The ball's centre must lie one radius from both tangent planes at the middle, and k times
    // the sum of the normals has height k * (1 + their dot product) over each. With radius 2 and
    // normals at right angles, k is 2 and the reach is 2.83 long.
    const Vec3 reach = radius_ / (1 + Dot(leftNormal, rightNormal)) * (leftNormal + rightNormal);
    const BlendSite site{convex ? middle - reach : middle + reach, Cross(leftNormal, rightNormal),
                         edge.arc.Bounds().Inflated(4 * Length(reach))};
    const OrientedSurface shape = BlendSurface({{left, convex}, {right, convex}}, radius_, site);
    const std::optional<Tube> tube = TubeOf(shape.surface);
    Require(tube && tube->spine, kFailed);
    const Id face = draft_.AddFace(shape, {.madeFrom = id});
    blends_[id] = {face, tube->spine, convex};

    // The spine may run against the edge, so its direction is compared at the ball's centre before
    // the lips get their senses.
    const bool runsWithSpine =
        Dot(tube->spine.Tangent(tube->spine.Project(site.centre).parameter), along) > 0;
    for (const Fin fin : {forth, forth.Mate()}) {
      Lip& lip =
          lips_[fin] = {draft_.AddEdge({}, true, kNone, kNone, {.madeFrom = id}),
                        Contact(tube->spine, UnderOf(fin).surface), runsWithSpine == fin.positive};
      draft_.SetFace(lip.InUnder(), draft_.FaceOf(fin));
      draft_.SetFace(lip.InBlend(), face);
    }
  }

  void FitLip(const Lip& lip) {
    const DraftEdge& edge = draft_.Edge(lip.edge);
    Arc arc = Arc::Whole(lip.curve);
    if (edge.IsRing()) {
      Require(lip.curve.Period() > 0, kFailed);
    } else {
      const Vec3 &start = draft_.Vertex(edge.start).position,
                 &end = draft_.Vertex(edge.end).position;
      // A range rises along its curve, so a lip that runs against its curve is measured from its
      // end to its start.
      arc.range =
          lip.sense ? RangeBetween(lip.curve, start, end) : RangeBetween(lip.curve, end, start);
      // Two different vertices at one place would leave a lip without length, whereas the lip of a
      // closed edge may start and end at one vertex.
      Require(arc.range.Length() > 0 && (edge.start == edge.end || !AreCoincident(start, end)),
              kFailed);
    }
    draft_.SetArc(lip.edge, arc, lip.sense);
  }

  // ---- Places ----

  Vec3 Solved(const PointConditions& conditions, Fin near) const {
    // The foot of the old vertex on the lip is the first guess, which matters where the conditions
    // hold at several points.
    const auto point = conditions.SolveNear(lips_.at(near).curve.Project(StartOf(near)).position);
    Require(point.has_value(), kFailed);
    return *point;
  }

  // Where the lip of `fin` reaches `side`, an edge of its face that is not blended.
  Vec3 Crossing(Fin fin, Fin side, const Vec3& vertex) const {
    const DraftEdge& edge = draft_.Edge(side.edge);
    PointConditions conditions{.curves = {lips_.at(fin).curve}};
    // A laminar edge has only one face, and two surfaces that meet smoothly do not fix a crossing
    // well, so here the edge's own curve is used.
    if (edge.IsLaminar() || IsSmooth(draft_, edge)) {
      conditions.curves.push_back(edge.arc.curve);
    } else {
      for (Id face : {edge.Left(), edge.Right()})
        conditions.surfaces.push_back(draft_.Face(face).shape.surface);
    }
    const auto point = conditions.SolveNear(lips_.at(fin).curve.Project(vertex).position);
    Require(point.has_value(), kFailed);
    return *point;
  }

  // ---- Vertices ----

  // From one blended fin, anticlockwise, to the next.
  struct Sector {
    Fin first;
    Fins between;
    Fin last;
  };

  // The fan is turned to begin with a blended fin, so a sector is open before any other fin is
  // met; without a blended fin this would fail. With B for blended, the fan B1 s1 B2 s2 s3 gives
  // (B1, s1, B2) and (B2, s2 s3, B1). A lone blended fin is both first and last of its sector.
  std::vector<Sector> SectorsOf(Fins fan) const {
    std::ranges::rotate(fan, std::ranges::find_if(fan, [&](Fin fin) { return IsBlended(fin); }));
    std::vector<Sector> sectors;
    for (Fin fin : fan) {
      if (!IsBlended(fin)) {
        sectors.back().between.push_back(fin);
        continue;
      }
      if (!sectors.empty()) sectors.back().last = fin;
      sectors.push_back({fin, {}, fan.front()});
    }
    return sectors;
  }

  // An edge moved to another vertex no longer fits its curve, so it is loosened for Solve. One
  // that keeps its vertex stays as it is.
  void Reseat(Fin side, Id vertex) {
    if (draft_.Start(side) == vertex) return;
    draft_.SetStart(side, vertex);
    draft_.Loosen(side.edge, Fit::kNear);
  }

  // Starts the sector's first lip at one vertex, and ends its last at the same or another.
  void Close(const Sector& sector, Id start, Id end) {
    const Lip &leaving = lips_.at(sector.first), &arriving = lips_.at(sector.last.Mate());
    draft_.SetStart(leaving.InUnder(), start);
    // The arriving lip ends here, and the end of its edge is the start of its fin in the blend.
    draft_.SetStart(arriving.InBlend(), end);
    if (sector.between.empty()) return draft_.Link(arriving.InUnder(), leaving.InUnder());
    for (Fin side : sector.between) Reseat(side, side == sector.between.front() ? start : end);
    // The other edges part the sector into several faces. The leaving lip borders the first of
    // these and the arriving lip the last, so each is linked to the side next to it.
    draft_.Link(sector.between.front().Mate(), leaving.InUnder());
    draft_.Link(arriving.InUnder(), sector.between.back());
  }

  Id CloseAt(const Sector& sector, const Vec3& point) {
    const Id vertex = draft_.AddVertex(point, {.madeFrom = draft_.Start(sector.first)});
    Close(sector, vertex, vertex);
    return vertex;
  }

  // Puts a fin across the blend at the start of `fin`, from the lip of that to the other lip.
  void EndBlend(Fin fin, Fin across) {
    // Seen from the blend, the lip of `fin` arrives at this vertex and that of its mate leaves, so
    // `across` goes between them.
    draft_.SetFace(across, blends_.at(fin.edge).face);
    draft_.Link(lips_.at(fin).InBlend(), across);
    draft_.Link(across, lips_.at(fin.Mate()).InBlend());
  }

  // A section of the ball about `centre`; or without one, an edge that the solver is to find.
  Fin AddCrossEdge(Fin fin, const std::optional<Vec3>& centre) {
    // The ends are read from the lips, so the sectors here must have been closed first.
    const Id start = draft_.Start(lips_.at(fin).InUnder()),
             end = draft_.End(lips_.at(fin.Mate()).InUnder());
    const Id edge = draft_.AddEdge({}, true, start, end, {.madeFrom = draft_.Start(fin)});
    if (centre) {
      const Vec3 from = draft_.Vertex(start).position - *centre,
                 to = draft_.Vertex(end).position - *centre;
      // The circle is measured from the start vertex: contacts at right angles to each other give
      // the range from 0 to a quarter turn.
      const Circle section{Frame::About(*centre, Cross(from, to), from), radius_};
      draft_.SetArc(edge, {section, {0, Angle(from, to)}}, true);
    } else {
      draft_.Loosen(edge, Fit::kChord);
    }
    EndBlend(fin, {edge, true});
    return {edge, true};
  }

  void OpenEnd(Id vertex, const Sector& sector) {
    const Fin fin = sector.first;
    // The faces are tangent here and the blend has shrunk to a point, so both lips keep the old
    // vertex and follow each other without a cross edge.
    if (IsTangentAtStart(fin)) {
      Close(sector, vertex, vertex);
      return draft_.Link(lips_.at(fin).InBlend(), lips_.at(fin.Mate()).InBlend());
    }
    // Two other edges enclose exactly one face between them, which the end of the blend cuts. Both
    // crossings are found before Close moves those edges.
    Require(sector.between.size() == 2, kFailed);
    const Fin before = sector.between.front(), after = sector.between.back();
    const Vec3 position = StartOf(fin);
    const Id start = draft_.AddVertex(Crossing(fin, before, position), {.madeFrom = vertex});
    const Id end = draft_.AddVertex(Crossing(fin.Mate(), after, position), {.madeFrom = vertex});
    Close(sector, start, end);
    const Fin cap = AddCrossEdge(fin, std::nullopt).Mate();
    draft_.SetFace(cap, draft_.FaceOf(before));
    draft_.Link(after.Mate(), cap);
    draft_.Link(cap, before);
  }

  void OpenJoint(const std::vector<Sector>& sectors) {
    const Fin fin = sectors[0].first, other = sectors[1].first;
    Require(blends_.at(fin.edge).convex == blends_.at(other.edge).convex, kFailed);
    std::optional<Vec3> centre;
    if (RunOn(fin, other)) {
      // The ball changes its under where it touches the edge between the two.
      const auto parted =
          std::ranges::find_if(sectors, [](const Sector& s) { return !s.between.empty(); });
      // Without other edges at the joint, the old vertex itself serves as the contact.
      const Vec3 contact = parted == sectors.end()
                               ? StartOf(fin)
                               : Crossing(parted->first, parted->between.front(), StartOf(fin));
      centre = blends_.at(fin.edge).spine.Project(contact).position;
    }
    for (const Sector& sector : sectors) {
      // Where the blends meet at an angle, the new vertex is the point at which the sector's two
      // lips cross.
      const PointConditions mitre{
          .curves = {lips_.at(sector.first).curve, lips_.at(sector.last.Mate()).curve}};
      CloseAt(sector, centre ? UnderOf(sector.first).surface.Project(*centre).position
                             : Solved(mitre, sector.first));
    }
    // One edge ends both blends, with a fin in each. A closed edge that runs on into itself gets
    // none, since each of its lips starts and ends at its own vertex.
    if (fin.edge != other.edge || !centre) EndBlend(other, AddCrossEdge(fin, centre).Mate());
  }

  // There is at least one sector, as only the ends of blended edges come here. Three or more
  // blended edges at a vertex fail.
  void OpenVertex(Id vertex, const Fins& fan) {
    const std::vector<Sector> sectors = SectorsOf(fan);
    if (sectors.size() == 1) return OpenEnd(vertex, sectors.front());
    Require(sectors.size() == 2, kFailed);
    OpenJoint(sectors);
  }

  Draft& draft_;
  double radius_;
  std::map<Id, Blend> blends_;  // By edge.
  // By the fin that the lip replaces, so a fin and its mate give the two sides of a blend.
  std::map<Fin, Lip> lips_;
};

}  // namespace

std::map<Id, Id> BlendEdges(Draft& draft, const Ids& edges, double radius) {
  return EdgeBlender(draft, radius).Run(edges);
}

}  // namespace gyx
