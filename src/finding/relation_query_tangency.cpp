// Two entities are tangent at an edge when they meet, their geometries are tangent along that
// meeting, and the kernel finds the meeting smooth to a tolerance that suits the radius there.

#include <algorithm>

#include "finding/relation_query.h"
#include "finding/solver_checks.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

bool IsCurveGType(DimSysGType type) {
  return type == DimSysGTypeLine || type == DimSysGTypeCircle || type == DimSysGTypeEllipse ||
         type == DimSysGTypeConic || type == DimSysGTypeSplineCurve ||
         type == DimSysGTypeParametricCurve;
}

bool IsStraightOrFlat(DimSysGType type) {
  return type == DimSysGTypeLine || type == DimSysGTypePlane;
}

bool IsLineOrCircle(EntityClass curveClass) {
  return curveClass == EntityClass::kLine || curveClass == EntityClass::kCircle;
}

// The angle that one linear tolerance subtends at this radius.
double SmoothnessTolerance(double radius) {
  // At a small radius the quotient wins, and halving the radius doubles it. At a large radius
  // AngularTolerance is the floor. A radius of 0 means that no curvature is known, so the plain
  // angular tolerance applies and nothing is divided by zero.
  return radius > 0.0 ? std::max(LinearTolerance / radius, AngularTolerance) : AngularTolerance;
}

// The list must not be empty, because the sum is divided by its size; the caller returns early
// when an edge has no end points.
double MeanDistanceToAxis(const std::vector<Vec>& points, const GeometryData& cone) {
  double sum = 0.0;
  for (const Vec& point : points) sum += DistancePointToLine(point, cone.position, cone.direction);
  return sum / static_cast<double>(points.size());
}

// Where two faces or two edges meet.
struct Meeting {
  std::vector<Tag> edges;
  // Runs parallel to edges: the class at index i belongs to the edge at index i.
  std::vector<EntityClass> edgeClasses;
  // Filled only when two edges meet. For two faces it stays empty, and edges and edgeClasses are
  // filled instead.
  std::vector<Tag> vertices;

  // Two edges need just one vertex. Two faces need a line or circle among their common edges, as
  // smoothness is tested on no other class of edge.
  bool IsUsable() const {
    return !vertices.empty() || std::ranges::any_of(edgeClasses, IsLineOrCircle);
  }
};

// The edges are asked of the kernel unless the caller knows them.
Meeting FindFaceMeeting(const SLBUtils& utils, Tag first, Tag second,
                        const std::vector<Tag>* commonEdges) {
  Meeting meeting;
  // A null pointer means that the edges are unknown. An empty list is a real answer, that there
  // are none, and the kernel is then not asked.
  if (commonEdges) {
    meeting.edges = *commonEdges;
  } else {
    utils.FaceFindEdgesCommon(first, second, meeting.edges);
  }
  for (Tag edge : meeting.edges) meeting.edgeClasses.push_back(utils.GetGeometryData(edge));
  return meeting;
}

Meeting FindEdgeMeeting(const SLBUtils& utils, Tag first, Tag second) {
  Meeting meeting;
  if (const Tag common = utils.EdgesGetCommonVertex(first, second); common != kNullTag) {
    meeting.vertices = {common};
  } else {
    // Without a shared vertex, vertices of one edge that lie on the other are accepted. There can
    // be several, and the smoothness test later covers them all.
    utils.EdgeGetVerticesOnEdge(first, second, meeting.vertices);
  }
  return meeting;
}

}  // namespace

// The return value says whether the question could be answered, and satisfied holds the answer. A
// line with a plane returns false with satisfied false: the question is refused, not answered with
// no.
bool RelationQuery::DoTangentIsSatisfiedQuery(const GeometryData& first, const GeometryData& second,
                                              bool& satisfied, const std::vector<HelpData>* help) {
  satisfied = false;
  const DimSysGType types[] = {GetEffectiveGType(first), GetEffectiveGType(second)};
  if (std::ranges::all_of(types, IsStraightOrFlat)) return false;
  for (DimSysGType type : types) {
    if (!IsCurveGType(type) && !IsSurfaceGType(type)) return false;
  }
  return DoTangentTest(first, second, satisfied, help);
}

bool RelationQuery::DoTangentIsSatisfiedQuery(const RefDefPair& first, const RefDefPair& second,
                                              bool& satisfied) {
  satisfied = false;
  GeometryData a, b;
  // The second value is read only if the first read succeeds, and satisfied is already false if
  // either fails.
  return a.SetGeometryData(first) && b.SetGeometryData(second) &&
         DoTangentIsSatisfiedQuery(a, b, satisfied);
}

bool RelationQuery::DoTangentTest(const GeometryData& first, const GeometryData& second,
                                  bool& satisfied, const std::vector<HelpData>* help) {
  return GetSolverChecks().CheckTangent(first, second, help, satisfied);
}

bool RelationQuery::DoTangentAtEdgeIsSatisfiedQuery(const GeometryData& first,
                                                    const GeometryData& second, bool& satisfied,
                                                    bool* geometricallyTangent, Tag* meeting) {
  return TangentAtEdge(first, second, nullptr, satisfied, geometricallyTangent, meeting);
}

// Saves the kernel search when the caller already holds the common edges. For two edges the list
// is not used, since they meet at vertices.
bool RelationQuery::DoTangentAtEdgeIsSatisfiedQueryAlong(const GeometryData& first,
                                                         const GeometryData& second,
                                                         const std::vector<Tag>& commonEdges,
                                                         bool& satisfied) {
  return TangentAtEdge(first, second, &commonEdges, satisfied, nullptr, nullptr);
}

// Works in three stages: find the meeting, judge the geometries by type pair, then let the kernel
// confirm smoothness with a tolerance from the radius found. False means unanswered; true with
// satisfied false means a definite no.
bool RelationQuery::TangentAtEdge(const GeometryData& first, const GeometryData& second,
                                  const std::vector<Tag>* commonEdges, bool& satisfied,
                                  bool* geometricallyTangent, Tag* meeting) {
  satisfied = false;
  if (geometricallyTangent) *geometricallyTangent = false;
  const bool faces = utils_->IsFace(first.tag) && utils_->IsFace(second.tag);
  const bool edges = utils_->IsEdge(first.tag) && utils_->IsEdge(second.tag);
  // A face with an edge is refused, and so is an entity with itself. Both must belong to one
  // instance, because the meeting is looked up by tag alone, without any placement.
  if (!(faces || edges) || first.tag == second.tag || first.instance != second.instance) {
    return false;
  }

  const Meeting where = faces ? FindFaceMeeting(*utils_, first.tag, second.tag, commonEdges)
                              : FindEdgeMeeting(*utils_, first.tag, second.tag);
  // Written only when two edges share a vertex. For faces, or when no vertex is found, the
  // caller's value stays as it was, so it must be set beforehand.
  if (meeting && !where.vertices.empty()) *meeting = where.vertices.front();
  if (!where.IsUsable()) {
    // A notch blend has cut away the edge that it would share with this under.
    if (faces && interaction_ &&
        interaction_->AreFacesNotchBlendAndConstructionUnder(first.tag, second.tag)) {
      // With no edge left to test for smoothness, the solver's verdict on the two geometries
      // serves as both answers.
      const bool answered = DoTangentIsSatisfiedQuery(first, second, satisfied);
      if (geometricallyTangent) *geometricallyTangent = satisfied;
      return answered;
    }
    // Entities that do not meet are answered with satisfied false. If the caller also wants the
    // geometric answer, the solver is asked for it, and the return value then tells whether it
    // could reply.
    return !geometricallyTangent || DoTangentIsSatisfiedQuery(first, second, *geometricallyTangent);
  }

  TAEGeomResult result;
  double radius;
  bool cone;
  // Sets result, radius and cone on every path, which is why they are declared without values.
  if (!DoTangentAtEdgeGeometricTests(first, second, result, radius, cone)) return false;
  // Undecided means that the closed-form condition for contact along an edge failed, yet the
  // geometries may still touch elsewhere. The solver's answer goes only into the optional flag,
  // and satisfied stays false.
  if (result == TAEGeomResult::kUndecided && geometricallyTangent) {
    DoTangentIsSatisfiedQuery(first, second, *geometricallyTangent);
  }
  if (result != TAEGeomResult::kTangent) return true;

  // Stays true even if the smoothness test below fails, so a caller can tell tangent geometry from
  // a smooth meeting.
  if (geometricallyTangent) *geometricallyTangent = true;
  const auto isSmoothAt = [&](Tag vertex) {
    return utils_->EdgesTangentAtVertex(vertex, first.tag, second.tag, SmoothnessTolerance(radius));
  };
  // One smooth line or circle is enough for faces, while edges must be smooth at every vertex
  // found. The vertex list cannot be empty here, since IsUsable demands a vertex when edges meet,
  // so all_of never succeeds for want of vertices.
  satisfied = faces ? HasSmoothLinearOrCircularEdge(first, second, where.edges, where.edgeClasses,
                                                    radius, cone)
                    : std::ranges::all_of(where.vertices, isSmoothAt);
  return true;
}

bool RelationQuery::DoTangentAtEdgeIsSatisfiedQuery(const RefDefPair& first,
                                                    const RefDefPair& second, bool& satisfied,
                                                    bool* geometricallyTangent) {
  // A failed read leaves an empty value, which the query refuses.
  return DoTangentAtEdgeIsSatisfiedQuery(GeometryData(first), GeometryData(second), satisfied,
                                         geometricallyTangent);
}

bool RelationQuery::HasSmoothLinearOrCircularEdge(const GeometryData& first,
                                                  const GeometryData& second,
                                                  const std::vector<Tag>& edges,
                                                  const std::vector<EntityClass>& classes,
                                                  double radius, bool cone) const {
  for (size_t i = 0; i < std::min(edges.size(), classes.size()); ++i) {
    if (!IsLineOrCircle(classes[i])) continue;
    // A cone has no single radius, so its tolerance is worked out afresh for each edge, and the
    // radius passed in is not used.
    const double tolerance = cone ? ComputeSmoothConeEdgeTolerance(first, second, edges[i])
                                  : SmoothnessTolerance(radius);
    if (utils_->EdgeIsSmooth(edges[i], tolerance)) return true;
  }
  return false;
}

// Takes the mean distance of the edge's ends from each cone's axis and keeps the smallest. Ends at
// 2 and 6 from one axis give 4; if a second cone gives 3, the tolerance is that for radius 3, the
// looser of the two.
double RelationQuery::ComputeSmoothConeEdgeTolerance(const GeometryData& first,
                                                     const GeometryData& second, Tag edge) const {
  std::vector<Vec> ends;
  utils_->EdgeGetEndPoints(edge, ends);
  if (ends.empty()) return AngularTolerance;
  // The kernel's end points are moved by the instance placement before they are measured against
  // the axes. The first face's instance serves for both, as TangentAtEdge has refused faces of
  // different instances.
  for (Vec& end : ends) GetPlacement(first.instance).TransformPoint(end);

  std::vector<double> radii;
  for (const GeometryData* face : {&first, &second}) {
    if (GetEffectiveGType(*face) == DimSysGTypeCone)
      radii.push_back(MeanDistanceToAxis(ends, *face));
  }
  return SmoothnessTolerance(radii.empty() ? 0.0 : std::ranges::min(radii));
}

}  // namespace ZELMOUNIT017
