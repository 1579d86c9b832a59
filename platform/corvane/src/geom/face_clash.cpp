// Whether two faces meet. Almost always an edge of one then passes through the other, which is
// cheap to find; what remains are intersections that close up inside both.

#include "geom/face_clash.h"

#include "corvane/geom/face_checks.h"
#include "corvane/geom/intersect.h"
#include "geom/edge_neighbours.h"
#include "geom/numerics.h"
#include "geom/surface_pairs.h"
#include "geom/work_limits.h"

namespace corvane {

struct EdgeMeetings::Kept {
  Arc arc;
  double tolerance = 0;
  Surface surface;
  CurveSurfaceIntersection meeting;
  CountedWork cost;  // Of the intersection that found it.
};

struct EdgeMeetings::Apart {
  Surface first;
  Surface second;
  CountedWork cost;  // Of the proof that parted them.
};

struct EdgeMeetings::Nets {
  std::unique_ptr<FaceNets> nets;
};

// The one way in to what is kept, for the search below. What is given again counts the work of the
// intersection it spares, so that a bound on the work is reached where it would be without it.
struct EdgeMeetingsAccess {
  static CurveSurfaceIntersection MeetingOf(const Trim& trim, const TrimmedFace& other,
                                            EdgeMeetings* meetings) {
    if (!meetings) return Intersect(trim.arc, other.GetSurface(), trim.tolerance);
    ++meetings->intersected_;
    // Only an edge and a face that have ids can be known again.
    if (trim.edge == 0 || other.Id() == 0) {
      return Intersect(trim.arc, other.GetSurface(), trim.tolerance);
    }
    const auto [place, isNew] = meetings->kept_.try_emplace({trim.edge, other.Id()});
    EdgeMeetings::Kept& kept = place->second;
    if (!isNew && kept.tolerance == trim.tolerance && kept.arc.range == trim.arc.range &&
        kept.arc.curve == trim.arc.curve && kept.surface == other.GetSurface()) {
      ++meetings->spared_;
      CountWorkTakenAgain(kept.cost);
      return kept.meeting;
    }
    const CountedWork before = CountedWorkSoFar();
    CurveSurfaceIntersection meeting = Intersect(trim.arc, other.GetSurface(), trim.tolerance);
    if (isNew) {
      kept = {trim.arc, trim.tolerance, other.GetSurface(), meeting, CountedWorkSince(before)};
    }
    return meeting;
  }

  // Only faces that have ids can be known again, and only while their surfaces stay the same. A
  // slow part passed over counts the work of the proof that spared it: about what its own proof
  // that the faces keep apart would have cost, so that a bound on the work is reached near where
  // it would be without it.
  static void KeepProvedApart(const TrimmedFace& a, const TrimmedFace& b, const CountedWork& cost,
                              EdgeMeetings* meetings) {
    if (!meetings || a.Id() == 0 || b.Id() == 0) return;
    meetings->apart_.insert_or_assign({a.Id(), b.Id()},
                                      EdgeMeetings::Apart{a.GetSurface(), b.GetSurface(), cost});
  }

  // The nets of a face kept over the pairs of the search, begun for another proof. None under a
  // work limit, where each proof makes nets of its own, as when the limits were chosen: a kept net
  // counts as it would made anew, but where a part lies is told once, by whichever search first
  // asked. Only a face that has an id can be known again, and only while it is the same face.
  static FaceNets* NetsOf(const TrimmedFace& face, EdgeMeetings* meetings) {
    if (!meetings || face.Id() == 0 || IsWorkBounded() || !HasNets(face)) return nullptr;
    std::unique_ptr<FaceNets>& kept = meetings->nets_[face.Id()].nets;
    if (kept && AreSame(kept->Face(), face)) {
      kept->BeginProof();
    } else {
      kept = std::make_unique<FaceNets>(face);
    }
    return kept.get();
  }

  // Under a work limit the slow part is searched as it was when the limits were chosen.
  static bool WasProvedApart(const TrimmedFace& a, const TrimmedFace& b, EdgeMeetings* meetings) {
    if (!meetings || a.Id() == 0 || b.Id() == 0 || IsWorkBounded()) return false;
    const auto kept = meetings->apart_.find({a.Id(), b.Id()});
    if (kept == meetings->apart_.end() || !(kept->second.first == a.GetSurface()) ||
        !(kept->second.second == b.GetSurface())) {
      return false;
    }
    CountWorkTakenAgain(kept->second.cost);
    ++meetings->slowSpared_;
    return true;
  }
};

EdgeMeetings::EdgeMeetings() = default;
EdgeMeetings::~EdgeMeetings() = default;

namespace {

// Points closer than this are taken for the same solution, reached twice.
constexpr double kSameSolution = 1e-6;

// How far from a shared edge or vertex a meeting may be found and still be that edge or vertex.
constexpr double kSharedReach = 100 * kLinearTolerance;

double DistanceOf(SharedReach reach) {
  return reach == SharedReach::kBodyCheck ? kSharedReach : kLinearTolerance;
}

// The edges and vertices of a face that are at one point.
struct Incidence {
  std::vector<int> edges;
  std::vector<int> vertices;
};

// Whether the trims of a face come within their reach of a point: `shared` beyond it, and twice
// the trim's tolerance further. Each trim is asked once however often it is asked, and a trim
// asked again counts the work of its search again, so that a bound on the work is reached where
// it would be if it were searched anew. Where no bound holds, a trim with an end within reach is
// taken without searching it: no point of it is farther than that end, and most places asked of
// are at a vertex.
class TrimReach {
 public:
  TrimReach(const TrimmedFace& face, const Vec3& point, double shared)
      : face_(face), point_(point), shared_(shared), bounded_(IsWorkBounded()) {}

  const TrimmedFace& Face() const { return face_; }
  const Vec3& Point() const { return point_; }
  double Shared() const { return shared_; }

  bool Reaches(const TrimIndex& index) {
    for (const Known& known : known_) {
      if (known.index.loop == index.loop && known.index.trim == index.trim) {
        CountWorkTakenAgain(known.cost);
        return known.reaches;
      }
    }
    const Trim& trim = face_.TrimAt(index);
    const double reach = shared_ + 2 * trim.tolerance;
    const CountedWork before = CountedWorkSoFar();
    const bool reaches =
        (!bounded_ && EndWithin(trim, reach)) || trim.arc.Project(point_).distance <= reach;
    known_.push_back({index, reaches, CountedWorkSince(before)});
    return reaches;
  }

 private:
  struct Known {
    TrimIndex index;
    bool reaches = false;
    CountedWork cost;  // Of the search that told it.
  };

  bool EndWithin(const Trim& trim, double reach) const {
    return AreCoincident(trim.Start(), point_, reach) || AreCoincident(trim.End(), point_, reach);
  }

  const TrimmedFace& face_;
  Vec3 point_;
  double shared_ = 0;
  bool bounded_ = false;
  std::vector<Known> known_;
};

// A trim reaches as far as its tolerance allows beyond the shared reach, and a vertex at least as
// far as `looseness`.
Incidence IncidenceAt(TrimReach& trims, double looseness) {
  const TrimmedFace& face = trims.Face();
  const Vec3& point = trims.Point();
  const double shared = trims.Shared();
  Incidence incidence;
  const double vertexReach = shared + 2 * looseness;
  for (const TrimIndex& index : face.TrimsNear(Box3::Around(point, vertexReach))) {
    const Trim& trim = face.TrimAt(index);
    const double endReach = std::max(shared + 2 * trim.tolerance, vertexReach);
    if (trims.Reaches(index)) incidence.edges.push_back(trim.edge);
    for (const auto& [end, vertex] :
         {std::pair{trim.Start(), trim.startVertex}, {trim.End(), trim.endVertex}}) {
      if (AreCoincident(end, point, endReach)) incidence.vertices.push_back(vertex);
    }
  }
  return incidence;
}

// The largest tolerance of the face's trims that reach the point.
double LoosenessAt(TrimReach& trims) {
  const TrimmedFace& face = trims.Face();
  double looseness = 0;
  for (const TrimIndex& index : face.TrimsNear(Box3::Around(trims.Point(), trims.Shared()))) {
    if (trims.Reaches(index)) looseness = std::max(looseness, face.TrimAt(index).tolerance);
  }
  return looseness;
}

bool HaveCommonId(const std::vector<int>& a, const std::vector<int>& b) {
  return std::ranges::any_of(a, [&](int id) { return id != 0 && std::ranges::count(b, id) > 0; });
}

bool HasSomeId(const std::vector<int>& ids) {
  return std::ranges::any_of(ids, [](int id) { return id != 0; });
}

// The largest tolerance of the face's trims, and never less than the linear tolerance.
double LoosestTrim(const TrimmedFace& face) {
  double loosest = kLinearTolerance;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) loosest = std::max(loosest, trim.tolerance);
  }
  return loosest;
}

// The end of the trim at the vertex, as a parameter of its curve; none if it has no end there.
std::optional<double> EndAt(const Trim& trim, int vertex) {
  if (vertex == 0) return std::nullopt;
  if (trim.startVertex == vertex) return trim.forward ? trim.arc.range.low : trim.arc.range.high;
  if (trim.endVertex == vertex) return trim.forward ? trim.arc.range.high : trim.arc.range.low;
  return std::nullopt;
}

// The trim's other end than the one at `end`.
Vec3 FarEnd(const Trim& trim, double end) {
  const Interval& range = trim.arc.range;
  return trim.arc.curve.Position(end == range.low ? range.high : range.low);
}

// Whether the stretch of `trim` from its end `from` to `to` keeps within `reach` of `other`.
bool RunsWithin(const Trim& trim, double from, double to, const Trim& other, double reach) {
  constexpr int kSteps = 8;
  for (double t : EvenSteps(Interval{std::min(from, to), std::max(from, to)}, kSteps)) {
    if (other.arc.Project(trim.arc.curve.Position(t)).distance > reach) return false;
  }
  return true;
}

// Whether the point lies where an edge of each face leaves a vertex that both have, and the two
// run together within their tolerances from there on to the point, and part further on. Edges
// that part at a shallow angle do so over a stretch as long as their tolerances over that angle:
// 7 µm for edges of 0.1 µm that part at 0.016 rad, where a face runs almost tangent into a corner.
// Where the faces also meet at a shallow angle, an edge of one lies on the other's surface along
// that stretch, on the other's boundary; it still meets that face only at their vertex. Edges
// that are together still at the far end of either, all along, touch there.
bool IsWhereEdgesLeaveASharedVertex(const TrimmedFace& a, const TrimmedFace& b, const Vec3& point,
                                    double shared) {
  const auto trimsAt = [&](const TrimmedFace& face) {
    std::vector<const Trim*> near;
    for (const TrimIndex& index :
         face.TrimsNear(Box3::Around(point, shared + 2 * LoosestTrim(face)))) {
      const Trim& trim = face.TrimAt(index);
      if (trim.arc.Project(point).distance <= shared + 2 * trim.tolerance) near.push_back(&trim);
    }
    return near;
  };
  const std::vector<const Trim*> ofA = trimsAt(a), ofB = trimsAt(b);
  for (const Trim* first : ofA) {
    for (const Trim* second : ofB) {
      for (int vertex : {first->startVertex, first->endVertex}) {
        const std::optional<double> from = EndAt(*first, vertex), other = EndAt(*second, vertex);
        if (!from || !other) continue;
        const double reach = first->tolerance + second->tolerance + kLinearTolerance;
        const bool part = second->arc.Project(FarEnd(*first, *from)).distance > reach &&
                          first->arc.Project(FarEnd(*second, *other)).distance > reach;
        const double to = first->arc.Project(point).parameter;
        if (part && RunsWithin(*first, *from, to, *second, reach)) return true;
      }
    }
  }
  return false;
}

// Whether the point is at an edge or a vertex that both faces share, or where a vertex of each
// lies within their reach of the other's, as two vertices within their tolerances of each other
// do. A vertex reaches as far as the loosest trim of either face that comes to the point: where
// one face's trims are tight at it and the other's loose, the point where an edge of the first
// meets the second within that trim's tolerance is still that vertex. For the body check it also
// reaches along edges of the two faces that leave it together, as far as they run within their
// tolerances of each other where they part further on; a cut into cells is told of every touch
// there.
bool IsShared(const TrimmedFace& a, const TrimmedFace& b, const Vec3& point, SharedReach reach) {
  const double shared = DistanceOf(reach);
  TrimReach fromA(a, point, shared), fromB(b, point, shared);
  const double looseness = std::max(LoosenessAt(fromA), LoosenessAt(fromB));
  const Incidence first = IncidenceAt(fromA, looseness);
  const Incidence second = IncidenceAt(fromB, looseness);
  return (HasSomeId(first.vertices) && HasSomeId(second.vertices)) ||
         HaveCommonId(first.edges, second.edges) ||
         (reach == SharedReach::kBodyCheck && IsWhereEdgesLeaveASharedVertex(a, b, point, shared));
}

bool HasEdge(const TrimmedFace& face, const Trim& trim) {
  return trim.edge != 0 &&
         std::ranges::any_of(face.TrimsNear(Box3::Around(trim.Start(), trim.tolerance)),
                             [&](const TrimIndex& i) { return face.TrimAt(i).edge == trim.edge; });
}

// The vertices of a face, and those of its loops that have no trims.
std::vector<int> VerticesOf(const TrimmedFace& face) {
  std::vector<int> vertices;
  for (const TrimLoop& loop : face.Loops()) {
    if (loop.vertex != 0) vertices.push_back(loop.vertex);
    for (const Trim& trim : loop.trims) {
      if (trim.startVertex != 0) vertices.push_back(trim.startVertex);
    }
  }
  std::ranges::sort(vertices);
  return vertices;
}

std::vector<int> EdgesOf(const TrimmedFace& face) {
  std::vector<int> edges;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) {
      if (trim.edge != 0) edges.push_back(trim.edge);
    }
  }
  std::ranges::sort(edges);
  return edges;
}

bool HaveCommonMember(const std::vector<int>& a, const std::vector<int>& b) {
  return std::ranges::any_of(a, [&](int id) { return std::ranges::binary_search(b, id); });
}

// Faces that share an edge or a vertex meet there.
bool ShareBoundary(const TrimmedFace& a, const TrimmedFace& b) {
  return HaveCommonMember(VerticesOf(a), VerticesOf(b)) || HaveCommonMember(EdgesOf(a), EdgesOf(b));
}

std::vector<const Trim*> TrimsAlong(const TrimmedFace& face, int edge) {
  std::vector<const Trim*> trims;
  for (const TrimLoop& loop : face.Loops()) {
    for (const Trim& trim : loop.trims) {
      if (trim.edge == edge) trims.push_back(&trim);
    }
  }
  return trims;
}

std::vector<int> CommonMembers(const std::vector<int>& a, const std::vector<int>& b) {
  std::vector<int> common;
  std::ranges::set_intersection(a, b, std::back_inserter(common));
  common.erase(std::ranges::unique(common).begin(), common.end());
  return common;
}

// Whether two faces that share one edge, once in each and with no vertex off it, meet nowhere else.
bool MeetOnlyAlongTheirEdge(const TrimmedFace& a, const TrimmedFace& b, const Box3& region) {
  const std::vector<int> edges = CommonMembers(EdgesOf(a), EdgesOf(b));
  if (edges.size() != 1) return false;
  const std::vector<const Trim*> first = TrimsAlong(a, edges[0]), second = TrimsAlong(b, edges[0]);
  if (first.size() != 1 || second.size() != 1) return false;
  const Trim& trim = *first[0];
  const auto isAnEnd = [&](int vertex) {
    return vertex == trim.startVertex || vertex == trim.endVertex;
  };
  return std::ranges::all_of(CommonMembers(VerticesOf(a), VerticesOf(b)), isAnEnd) &&
         MeetOnlyAlong(a, b, trim.arc, std::max(trim.tolerance, second[0]->tolerance), kSharedReach,
                       region);
}

// `StayApart`, on the nets that the search keeps where it keeps them.
bool StayApartKeeping(const TrimmedFace& a, const TrimmedFace& b, double margin, const Box3& region,
                      EdgeMeetings* meetings) {
  FaceNets* first = EdgeMeetingsAccess::NetsOf(a, meetings);
  FaceNets* second = first ? EdgeMeetingsAccess::NetsOf(b, meetings) : nullptr;
  return second ? StayApart(*first, *second, margin, region) : StayApart(a, b, margin, region);
}

// Whether two faces that share nothing of their boundaries keep apart within the region. Two
// free-form faces are first parted by the nets of their parts, which hug a face the closer along
// its normal the smaller the part: where they are two sides of a thin wall, one a small gap over
// the other, that takes far fewer parts than measuring points of one to the other does.
bool KeepApart(const TrimmedFace& a, const TrimmedFace& b, const Box3& region,
               EdgeMeetings* meetings) {
  if (StayApartKeeping(a, b, kSharedReach, region, meetings)) return true;
  // Only the part of the face's parameters that may come into the region is measured.
  const std::optional<UVBox> within = ParametersWithin(a.GetSurface(), a.ParameterBox(), region);
  return !within || StaysClear(a.GetSurface(), *within, b.GetSurface(), kSharedReach, region);
}

// Empty where they do not overlap.
Box3 CommonPart(const Box3& a, const Box3& b) {
  Box3 common;
  for (int i = 0; i < 3; ++i) {
    common.low[i] = std::max(a.low[i], b.low[i]);
    common.high[i] = std::min(a.high[i], b.high[i]);
  }
  return common.low.x <= common.high.x && common.low.y <= common.high.y &&
                 common.low.z <= common.high.z
             ? common
             : Box3{};
}

// Whether two faces on B-surfaces that share nothing of their boundaries keep farther apart than
// an edge of either could reach into the other. A point of an edge through the other face is
// within the edge's tolerance of its own face, and within the other's trim tolerance, twice over
// its height, of the other face; so faces parted by twice both tolerances have no such edge, and
// no meeting inside both either. One proof by the faces' nets costs far less than sounding every
// trim of each near the other against the other's surface, and such faces are mostly well apart.
bool KeepBeyondTheirEdges(const TrimmedFace& a, const TrimmedFace& b, EdgeMeetings* meetings) {
  if (!a.GetSurface().As<BSurface>() || !b.GetSurface().As<BSurface>() || ShareBoundary(a, b)) {
    return false;
  }
  const double margin =
      std::max(kSharedReach, 2 * (LoosestTrim(a) + LoosestTrim(b)) + kLinearTolerance);
  const Box3 region =
      CommonPart(a.Bounds().Inflated(margin), b.Bounds().Inflated(margin)).Inflated(margin);
  return StayApartKeeping(a, b, margin, region, meetings);
}

// ---- Edges through faces ----

// The places where an arc in the face's surface may enter the face, and one between each two. A
// place where the arc only touches a trim of the face, and stays on one side of it, enters the face
// no more than the stretches either side of it do, and is no witness of its own.
std::vector<Vec3> WitnessesAlong(const Arc& arc, const TrimmedFace& face) {
  struct Cut {
    double t = 0;
    bool touch = false;
  };
  std::vector<Cut> cuts{{arc.range.low}, {arc.range.high}};
  for (const TrimIndex& index : face.TrimsNear(arc.Bounds())) {
    const Arc& trim = face.TrimAt(index).arc;
    const CurveCurveIntersection meeting = Intersect(arc, trim);
    for (const CurveCurveHit& hit : meeting.hits) {
      const CurveCurveHit turned{hit.second, hit.first, hit.position, hit.tangent};
      cuts.push_back({hit.first, TouchingSide(trim, arc, turned).has_value()});
    }
    for (const Interval& overlap : meeting.overlaps) cuts.push_back({overlap.Middle()});
  }
  std::ranges::sort(cuts, {}, &Cut::t);
  std::vector<Vec3> points{arc.At(0)};
  for (size_t i = 1; i < cuts.size(); ++i) {
    points.push_back(arc.curve.Position((cuts[i - 1].t + cuts[i].t) / 2));
    if (!cuts[i].touch) points.push_back(arc.curve.Position(cuts[i].t));
  }
  return points;
}

// The largest tolerance of the face's trims whose boxes, widened by their tolerances, reach into
// `box`; none where none do.
double LoosestTrimNear(const TrimmedFace& face, const Box3& box) {
  double loosest = 0;
  for (const int item : face.TrimTree().Overlapping(box)) {
    loosest = std::max(loosest, face.TrimAt(face.IndexOfItem(item)).tolerance);
  }
  return loosest;
}

// Whether the trim keeps so far from a free-form face, at none of whose vertices it ends, that no
// intersection of the two could be a point of both: one within the trim's tolerance of the
// surface, inside the face's box. A point of the trim on the face's boundary is within the
// tolerance of a trim of the face that reaches into the trim's box, and that trim within as much of
// the surface inside the face's parameters: twice that from the surface that the nets cover, which
// may stop short of where the surface runs on. Mostly such edges pass well clear, and a proof by
// the nets of the surface's parts costs far less than intersecting. The nets are made once for all
// the trims.
bool KeepsClear(const Trim& trim, const Box3& bounds, const TrimmedFace& owner, const Box3& reach,
                FaceNets& nets) {
  const double loosest = std::max(trim.tolerance, LoosestTrimNear(nets.Face(), bounds));
  const double margin = std::max(kSharedReach, 2 * loosest + kLinearTolerance);
  std::vector<Surface> on{owner.GetSurface()};
  if (const auto* marched = trim.arc.curve.As<IntersectionCurve>()) {
    on.push_back(marched->first);
    on.push_back(marched->second);
  }
  return nets.KeepClear(trim.arc, bounds, margin, reach.Inflated(margin), on,
                        trim.tolerance + kLinearTolerance);
}

// Whether a trim ends at a vertex of the face: there it meets the face, and no proof parts them.
bool EndsAtVertexOf(const Trim& trim, const std::vector<int>& vertices) {
  return std::ranges::binary_search(vertices, trim.startVertex) ||
         std::ranges::binary_search(vertices, trim.endVertex);
}

std::optional<Vec3> FindEdgeThrough(const TrimmedFace& owner, const TrimmedFace& other,
                                    EdgeMeetings* meetings, SharedReach shared) {
  const Box3 reach = other.Bounds().Inflated(kLinearTolerance);
  // Of two faces that share some of their boundaries, the trims that end elsewhere are mostly as
  // clear of the other face as those of faces that share nothing. Their proofs count other work
  // than the intersections they spare, so they are tried only where no work limit holds.
  const bool provable = other.GetSurface().As<BSurface>() != nullptr;
  const bool sharing = provable && ShareBoundary(owner, other);
  const bool proveSharing = sharing && !IsWorkBounded();
  const std::vector<int> vertices = proveSharing ? VerticesOf(other) : std::vector<int>{};
  const auto mayBeProved = [&](const Trim& trim) {
    return provable && (!sharing || (proveSharing && !EndsAtVertexOf(trim, vertices)));
  };
  FaceNets* nets = nullptr;
  std::optional<FaceNets> ownNets;
  for (const int item : owner.TrimTree().Overlapping(reach)) {
    const Trim& trim = owner.TrimAt(owner.IndexOfItem(item));
    if (HasEdge(other, trim)) continue;
    if (mayBeProved(trim)) {
      if (!nets) nets = EdgeMeetingsAccess::NetsOf(other, meetings);
      if (!nets) nets = &ownNets.emplace(other);
      if (KeepsClear(trim, owner.TrimTree().BoxOf(item), owner, reach, *nets)) continue;
    }
    const CurveSurfaceIntersection meeting = EdgeMeetingsAccess::MeetingOf(trim, other, meetings);
    // The meeting holds points within the trim's tolerance of the other surface, so one of them
    // on the other face may lie as far outside its tight box; a flat face's box has no depth.
    const Box3 trimReach = other.Bounds().Inflated(std::max(kLinearTolerance, trim.tolerance));
    const auto isThrough = [&](const Vec3& point) {
      return trimReach.Contains(point) && !IsShared(owner, other, point, shared) &&
             other.Locate(point);
    };
    // Whether the edge only touches the surface there is asked last, as it is the dearest.
    for (const CurveSurfaceHit& hit : meeting.hits) {
      if (isThrough(hit.position) &&
          !OnlyTouches(trim.arc, other.GetSurface(), hit, trim.tolerance)) {
        return hit.position;
      }
    }
    for (const Interval& overlap : meeting.overlaps) {
      for (const Vec3& point : WitnessesAlong({trim.arc.curve, overlap}, other)) {
        if (isThrough(point)) return point;
      }
    }
  }
  return std::nullopt;
}

// ---- Intersections inside both ----

bool IsWellInside(const TrimmedFace& face, const Vec3& point) {
  return face.Bounds().Inflated(kSharedReach).Contains(point) &&
         face.Locate(point, kSharedReach).kind == FaceLocation::kInside;
}

// One point of each stretch of the branch between the vertices of `face` that are near `other`.
void AddWitnesses(const Arc& branch, const TrimmedFace& face, const TrimmedFace& other,
                  std::vector<Vec3>& points) {
  std::vector<double> cuts;
  for (const TrimIndex& index : face.TrimsNear(other.Bounds().Inflated(kSharedReach))) {
    const Trim& trim = face.TrimAt(index);
    if (trim.startVertex == 0) continue;
    const CurveFoot foot = branch.curve.Project(trim.Start());
    if (foot.distance <= kSharedReach) cuts.push_back(foot.parameter);
  }
  std::ranges::sort(cuts);
  if (const double period = branch.curve.Period(); period > 0) {
    if (cuts.empty()) cuts.push_back(branch.range.low);
    cuts.push_back(cuts[0] + period);
  }
  for (size_t i = 1; i < cuts.size(); ++i) {
    points.push_back(branch.curve.Position((cuts[i - 1] + cuts[i]) / 2));
  }
}

std::vector<Vec3> ClosedFormWitnesses(const SurfaceIntersection& meeting, const TrimmedFace& a,
                                      const TrimmedFace& b) {
  std::vector<Vec3> points = meeting.points;
  for (const IntersectionBranch& branch : meeting.branches) AddWitnesses(branch.arc, a, b, points);
  if (meeting.coincident) {
    const TrimmedFace& simpler = a.TrimTree().Count() <= b.TrimTree().Count() ? a : b;
    if (const std::optional<SurfaceFoot> foot = simpler.InteriorPoint()) {
      points.push_back(foot->position);
    }
  }
  return points;
}

// The part `box` of a face's parameter box `whole`, which holds what lies near another face, cut
// into parts of about as many spans each way where it is a long strip of many times more spans
// along than across the way the other face narrowed it. A search for stationary points starts
// from as many curves each way, spread over its box, so that in a strip those along it would
// crowd each other across it, each as long as the strip.
std::vector<UVBox> NearlySquareParts(const Surface& surface, const UVBox& box, const UVBox& whole) {
  constexpr size_t kLongest = 3;
  const std::vector<double> spans[2] = {surface.Spans(0, box.u), surface.Spans(1, box.v)};
  for (int along : {0, 1}) {
    if (box[1 - along] == whole[1 - along]) continue;
    const size_t across = std::max<size_t>(spans[1 - along].size(), 2) - 1;
    const size_t length = std::max<size_t>(spans[along].size(), 2) - 1;
    if (length <= kLongest * across) continue;
    const size_t count = (length + kLongest * across - 1) / (kLongest * across);
    std::vector<UVBox> parts;
    for (size_t i = 0; i < count; ++i) {
      UVBox part = box;
      part[along] = {i == 0 ? box[along].low : spans[along][i * length / count],
                     i + 1 == count ? box[along].high : spans[along][(i + 1) * length / count]};
      parts.push_back(part);
    }
    return parts;
  }
  return {box};
}

// The part of a face's parameter box that holds every point of the face that could lie inside
// another face, and the parts that a search for stationary points takes it in.
struct PartNear {
  UVBox box;
  std::vector<UVBox> parts;
};

// None where no point of the face can lie inside the other: a loop inside the other face lies in
// that face's box, and so do the parameters of the loop, and of what it encloses, in the part of
// the parameter box whose pieces come into that box.
std::optional<PartNear> PartNearTo(const TrimmedFace& face, const TrimmedFace& other) {
  const std::optional<UVBox> box = ParametersWithin(face.GetSurface(), face.ParameterBox(),
                                                    other.Bounds().Inflated(2 * kSharedReach));
  if (!box) return std::nullopt;
  return PartNear{*box, NearlySquareParts(face.GetSurface(), *box, face.ParameterBox())};
}

size_t SpansToSurvey(const Surface& surface, const PartNear& near) {
  size_t spans = 0;
  for (const UVBox& part : near.parts) spans += StationarySurveySpans(surface, part);
  return spans;
}

// The pieces of a face that may hold a meeting inside both faces, and those that may hold a
// stationary point of the distance within a closed curve of such meetings. None while a bound on
// the work is held: then the whole part near is searched, as the bound was set for.
struct PiecesNear {
  std::optional<PiecesWithin> seeds;
  std::optional<PiecesWithin> meetings;
};

// A meeting inside both faces is inside both their boxes, and so is a curve of them that closes
// inside both, or on their common edge within its tolerance: a point of it then lies on a piece
// near both boxes, and what the curve encloses on such pieces or on pieces that they enclose. A
// point where an iso-arc crosses the other surface moves to the meeting by at most its gap over
// the sine of the angle between the surfaces, and is taken only where that sine is `leastSine` or
// more. The boxes lie along the axes, so this narrows the search where the two are parted along
// one of them but for a thin slab, as the halves of a part mirrored in a plane of its axes are.
PiecesNear PiecesNearBoth(const TrimmedFace& face, const TrimmedFace& other, const UVBox& box,
                          double leastSine) {
  if (IsWorkBounded()) return {};
  const double reach = 2 * (kSharedReach + std::max(LoosestTrim(face), LoosestTrim(other)));
  const Box3 both = CommonPart(face.Bounds().Inflated(reach), other.Bounds().Inflated(reach));
  PiecesNear near{
      PiecesWithin::Of(face.GetSurface(), box, both),
      PiecesWithin::Of(face.GetSurface(), box, both.Inflated(kLinearTolerance / leastSine))};
  if (near.seeds) near.seeds->TakeInEnclosed();
  return near;
}

const PiecesWithin* OrNone(const std::optional<PiecesWithin>& pieces) {
  return pieces ? &*pieces : nullptr;
}

// A loop that winds round the surface crosses its iso-curves. Any other encloses a stationary point
// of the distance, and crosses the iso-curves through that. Only the part of the face near the
// other is looked at. Newton's method needs the turns it starts from only level, not to the last
// bits; where a bound holds they are found as when it was set.
std::vector<Vec3> GeneralWitnesses(const TrimmedFace& face, const PartNear& near,
                                   const TrimmedFace& otherFace) {
  constexpr double kLeastSine = 1e-4;
  const Surface& surface = face.GetSurface();
  const Surface& other = otherFace.GetSurface();
  const PiecesNear pieces = PiecesNearBoth(face, otherFace, near.box, kLeastSine);
  const SeedTurns turns = IsWorkBounded() ? SeedTurns::kToTheLastBits : SeedTurns::kLevelEnough;
  std::vector<Arc> arcs = IsoGrid(surface, near.box, 1, OrNone(pieces.meetings));
  std::vector<Vec3> points;
  // The search from neighbouring parts may reach the same point.
  std::vector<Vec3> stationary;
  for (const UVBox& part : near.parts) {
    for (const Vec3& point : StationaryPoints(surface, part, other, OrNone(pieces.seeds), turns)) {
      const auto same = [&](const Vec3& known) {
        return AreCoincident(point, known, kSameSolution);
      };
      if (std::ranges::none_of(stationary, same)) stationary.push_back(point);
    }
  }
  for (const Vec3& point : stationary) {
    if (!IsWellInside(face, point)) continue;
    if (other.Contains(point)) points.push_back(point);
    std::ranges::copy(
        IsoArcsWithin(surface, 1, surface.Project(point).uv.v, near.box, OrNone(pieces.meetings)),
        std::back_inserter(arcs));
  }
  const Surface both[] = {surface, other};
  for (const Arc& arc : arcs) {
    for (const CurveSurfaceHit& hit : Intersect(arc, other).hits) {
      const std::optional<Vec3> point = hit.tangent ? std::nullopt : SolvePoint(both, hit.position);
      if (point &&
          !AreParallel(surface.Project(*point).normal, other.Project(*point).normal, kLeastSine)) {
        points.push_back(*point);
      }
    }
  }
  return points;
}

// The witnesses of a meeting inside both faces that have no intersection in closed form, sought
// on the more intricate surface against the one that is cheaper to measure to, and of two of one
// kind, on the one that has fewer spans to survey near the other.
std::vector<Vec3> GeneralWitnesses(const TrimmedFace& a, const TrimmedFace& b) {
  const std::optional<PartNear> nearA = PartNearTo(a, b);
  if (!nearA) return {};
  if (a.GetSurface().Kind() == b.GetSurface().Kind()) {
    const std::optional<PartNear> nearB = PartNearTo(b, a);
    if (!nearB) return {};
    if (SpansToSurvey(b.GetSurface(), *nearB) < SpansToSurvey(a.GetSurface(), *nearA)) {
      return GeneralWitnesses(b, *nearB, a);
    }
  }
  return GeneralWitnesses(a, *nearA, b);
}

// ---- Faces resting on each other ----

// Surfaces within this of each other touch; a point of one that lies farther than this behind the
// other has gone through it.
constexpr double kTouch = kLinearTolerance;

// Normals that face each other to within this sine are taken for opposite.
constexpr double kFacingSine = 1e-3;

// The rings round a point of contact on which each face is sounded against the other surface. The
// smallest is ten times the body check's allowance; a crossing too shallow to show there shows on
// a larger ring, and a small face keeps points only of the smaller ones.
constexpr double kRingRadii[] = {10 * kSharedReach, 100 * kSharedReach, 1000 * kSharedReach,
                                 10000 * kSharedReach};
constexpr int kPointsOnARing = 16;

// The way out of the face's material at the foot.
Vec3 Outward(const TrimmedFace& face, const SurfaceFoot& foot) {
  return face.Sense() ? foot.normal : -foot.normal;
}

// How far the point lies in front of the face's surface, reached from `near`: negative behind it,
// in its material.
double InFront(const TrimmedFace& face, const Vec3& point, const UV& near) {
  const double distance = face.GetSurface().ProjectFrom(point, near).distance;
  return face.Sense() ? distance : -distance;
}

// Whether the face, on rings round the contact `at`, keeps in front of the other's surface, and
// parts from it: at most half the points of the largest ring that has any on the face may still
// touch, so that the two meet at a point or along a line, not over an area.
bool KeepsInFrontAndParts(const TrimmedFace& face, const SurfaceFoot& at, const TrimmedFace& other,
                          const UV& otherAt) {
  const Vec3 first = Perpendicular(at.normal), second = Cross(at.normal, first);
  int touching = 0, sounded = 0;
  for (const double radius : kRingRadii) {
    int ringTouching = 0, ringSounded = 0;
    for (int k = 0; k < kPointsOnARing; ++k) {
      const double angle = kTwoPi * k / kPointsOnARing;
      const Vec3 aside = radius * (std::cos(angle) * first + std::sin(angle) * second);
      const Vec3 point = face.GetSurface().ProjectFrom(at.position + aside, at.uv).position;
      if (!face.Locate(point)) continue;
      const double inFront = InFront(other, point, otherAt);
      if (inFront < -kTouch) return false;
      ++ringSounded;
      if (inFront <= kTouch) ++ringTouching;
    }
    if (ringSounded > 0) touching = ringTouching, sounded = ringSounded;
  }
  return sounded > 0 && 2 * touching <= sounded;
}

// Whether at the point two faces only rest on each other from outside: their surfaces touch there
// with the faces' normals opposite, so that the material behind each lies away from the other, and
// round it each stays in front of the other and parts from it. Such faces meet at a point or along
// a line, as a ball lying on a plate or two turns of a coil wound as tightly as its wire is thick
// do, and cross nowhere there. Faces that touch from inside, with their materials overlapping, or
// that pass through each other however little beyond the touch, do not rest.
bool RestOnEachOther(const TrimmedFace& a, const TrimmedFace& b, const Vec3& point) {
  const SurfaceFoot onA = a.GetSurface().Project(point);
  const SurfaceFoot onB = b.GetSurface().Project(point);
  const Vec3 outA = Outward(a, onA), outB = Outward(b, onB);
  if (Dot(outA, outB) >= 0 || !AreParallel(outA, outB, kFacingSine) ||
      InFront(b, onA.position, onB.uv) < -kTouch) {
    return false;
  }
  return KeepsInFrontAndParts(a, onA, b, onB.uv) && KeepsInFrontAndParts(b, onB, a, onA.uv);
}

// ---- Coincidence ----

bool LiesIn(const TrimmedFace& part, const TrimmedFace& whole, double tolerance) {
  constexpr int kStepsAlongTrim = 8;
  for (const TrimLoop& loop : part.Loops()) {
    for (const Trim& trim : loop.trims) {
      for (double t : EvenSteps(trim.arc.range, kStepsAlongTrim)) {
        const Vec3 point = trim.arc.curve.Position(t);
        if (whole.NearestOnBoundary(point).distance > tolerance) return false;
      }
    }
  }
  const std::optional<SurfaceFoot> inside = part.InteriorPoint();
  if (inside && whole.Nearest(inside->position).distance > tolerance) return false;
  return std::ranges::all_of(
      IsoGrid(part.GetSurface(), part.ParameterBox(), 4), [&](const Arc& arc) {
        return std::ranges::all_of(kGauss3, [&](const GaussNode& node) {
          const Vec3 point = part.GetSurface().Project(arc.At(node.place)).position;
          return !part.Locate(point) || whole.Nearest(point).distance <= tolerance;
        });
      });
}

std::optional<Vec3> FindInnerMeetingKeeping(const TrimmedFace& a, const TrimmedFace& b,
                                            Resting resting, EdgeMeetings* meetings) {
  // The work is done on the more intricate surface, against the one that is cheaper to measure to.
  if (a.GetSurface().Kind() < b.GetSurface().Kind()) {
    return FindInnerMeetingKeeping(b, a, resting, meetings);
  }
  const std::optional<SurfaceIntersection> closed =
      IntersectInClosedForm(a.GetSurface(), b.GetSurface());
  // Faces that share nothing of their boundaries are often well apart all over, which is cheaper
  // to show than that no branch of their intersection lies inside both. Only what lies within both
  // boxes could be inside both.
  // Faces that meet along one edge often meet nowhere else, which can be shown in much the same
  // way.
  if (!closed) {
    const Box3 region = CommonPart(a.Bounds(), b.Bounds()).Inflated(kSharedReach);
    if (ShareBoundary(a, b) ? MeetOnlyAlongTheirEdge(a, b, region)
                            : KeepApart(a, b, region, meetings)) {
      return std::nullopt;
    }
  }
  for (const Vec3& point : closed ? ClosedFormWitnesses(*closed, a, b) : GeneralWitnesses(a, b)) {
    if (IsWellInside(a, point) && IsWellInside(b, point) &&
        (resting == Resting::kMeeting || !RestOnEachOther(a, b, point))) {
      return point;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Vec3> FindInnerMeeting(const TrimmedFace& a, const TrimmedFace& b, Resting resting) {
  return FindInnerMeetingKeeping(a, b, resting, nullptr);
}

namespace {

thread_local std::uint64_t pairsSearched = 0;

// The body check takes faces that rest on each other from outside; Open CASCADE's cut into cells
// must be told of every touch.
Resting RestingFor(SharedReach reach) {
  return reach == SharedReach::kBodyCheck ? Resting::kApart : Resting::kMeeting;
}

std::optional<Vec3> FindClashKeeping(const TrimmedFace& a, const TrimmedFace& b, ClashSearch part,
                                     EdgeMeetings* meetings,
                                     SharedReach reach = SharedReach::kBodyCheck) {
  if (!a.Bounds().Inflated(kLinearTolerance).Overlaps(b.Bounds())) return std::nullopt;
  const bool analytic = a.GetSurface().IsAnalytic() && b.GetSurface().IsAnalytic();
  if (part == ClashSearch::kSlow) {
    if (analytic || EdgeMeetingsAccess::WasProvedApart(a, b, meetings)) return std::nullopt;
    return FindInnerMeetingKeeping(a, b, RestingFor(reach), meetings);
  }
  ++pairsSearched;
  const CountedWork before = CountedWorkSoFar();
  if (KeepBeyondTheirEdges(a, b, meetings)) {
    EdgeMeetingsAccess::KeepProvedApart(a, b, CountedWorkSince(before), meetings);
    return std::nullopt;
  }
  if (const std::optional<Vec3> point = FindEdgeThrough(a, b, meetings, reach)) return point;
  if (const std::optional<Vec3> point = FindEdgeThrough(b, a, meetings, reach)) return point;
  return analytic ? FindInnerMeetingKeeping(a, b, RestingFor(reach), meetings) : std::nullopt;
}

}  // namespace

std::uint64_t FacePairsSearchedForClashes() { return pairsSearched; }

std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, ClashSearch part) {
  return FindClashKeeping(a, b, part, nullptr);
}

std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, ClashSearch part,
                              EdgeMeetings& meetings) {
  return FindClashKeeping(a, b, part, &meetings);
}

std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b) {
  return FindClash(a, b, SharedReach::kBodyCheck);
}

std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, SharedReach reach) {
  if (const auto point = FindClashKeeping(a, b, ClashSearch::kQuick, nullptr, reach)) return point;
  return FindClashKeeping(a, b, ClashSearch::kSlow, nullptr, reach);
}

bool AreCoincident(const TrimmedFace& a, const TrimmedFace& b, double tolerance) {
  const double reach = 2 * tolerance;
  return AreCoincident(a.Bounds().low, b.Bounds().low, reach) &&
         AreCoincident(a.Bounds().high, b.Bounds().high, reach) && LiesIn(a, b, tolerance) &&
         LiesIn(b, a, tolerance);
}

}  // namespace corvane
