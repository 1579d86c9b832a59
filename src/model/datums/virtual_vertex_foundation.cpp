/*
 * Finds the corners of faces and edges, and computes where a corner would lie if the blends and
 * chamfers at it gave way to the faces under them. MakeCorner collects what meets at a vertex; if
 * a blend or chamfer is among it, MakeVirtualCorner swaps in the unders and ComputeVirtualPoint
 * looks for their common point, by intersecting two curves or by a temporary solve. One
 * PivotVertexData carries the state through these steps, and its position is first the starting
 * guess and then the result. The pivot searches go on to measure and sort the corners, while
 * s_makeVirtualVertexData enters at ComputeVirtualPoint with entities of the caller's choice.
 */
#include "model/datums/virtual_vertex_foundation.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "configure/algorithm2/purity_manager.h"
#include "corvane/measures.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "session/interaction.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {
namespace {

// How far down a stack of blends to look: to tell one, and to replace one.
constexpr int kLevelsToRecognise = 1;
// Telling a blend needs only a yes or no, but replacing one needs its supports, so a blend that
// lies on another blend is followed further down.
constexpr int kLevelsToReplace = 3;

// ---- The common point of some entities

bool IsAtOwnVertex(const PivotVertexData& corner, const Vec& position) {
  // A corner of given entities has no vertex, so the null test has to come before the kernel is
  // asked for a point.
  return corner.vertex != kNullTag &&
         SLBUtils().VertexGetPoint(corner.vertex).IsCoincident(position);
}

// Ties the point to one entity by a coincidence and fixes the entity, so that the solve can move
// only the point. After a failure the solver may be partly filled; SolveVirtualPoint then gives it
// up as a whole.
bool BindToEntity(Solver& solver, GPoint* point, Tag entity) {
  GeometryBase* geometry = solver.GetOrMakeGeometry({entity}, /*addOffsetConstruction=*/true,
                                                    /*acceptAnyClass=*/false);
  // The looser request is a fallback, made only when the strict one gives nothing and the entity's
  // surface class is supported. For other entities the failure stands.
  if (!geometry && Geometry::HasSupportedSurfaceClass(entity)) {
    geometry = solver.GetOrMakeGeometry({entity}, /*addOffsetConstruction=*/true,
                                        /*acceptAnyClass=*/true);
  }
  if (!geometry) return false;
  // A node can be fixed only once the solver holds it, which adding the bond sees to; fixed any
  // earlier, the entity would be free to come to the point instead.
  if (!TypedBond::Create(solver.GetDimSys(), DimSysDTypeCoincident, {point, geometry}, 0.0)
           ->AddToGaltor()) {
    return false;
  }
  geometry->Fix(true);
  // The state is read back, not assumed: an entity that is still free could move to meet the point
  // and falsify the result.
  return geometry->IsFixed();
}

// Lets a point fall from the corner's position onto all of its entities.
bool SolveVirtualPoint(Interaction* interaction, PivotVertexData& corner, bool& underDefined) {
  // The solver lives for this call only. What outlasts it is the transform of the point, applied
  // to the corner's position below.
  TemporarySolver solver(interaction);
  GPoint* point = GPoint::Create(solver.GetDimSys(), corner.position);
  const auto bind = [&](Tag entity) { return BindToEntity(solver, point, entity); };
  // Binding stops at the first entity that fails, and nothing is solved then. An empty list would
  // pass this test, so the callers turn one away beforehand.
  if (!std::ranges::all_of(corner.adjacentEntities, bind) ||
      solver.SolveSystem(/*isOperationStep=*/false) != SolvedStatusSolved) {
    return false;
  }

  solver.GetDimSys()->Evaluate(/*drag=*/nullptr, /*reEvaluateAll=*/false);
  // Two planes meet in a line along which the point can still slide, so it is under-defined; three
  // planes in general position leave it no freedom. A status that stays unknown does not count as
  // under-defined.
  DimSysGNodeStatus status = DimSysGNodeStatusUnknown;
  point->GetGStatus(status);
  underDefined = status == DimSysGNodeStatusUnderDefined;

  GeometryChangeForUpdate change;
  const int changed = solver.GetDimSysTransform(point, &change);
  // A plain transform means that the point had to move, so the corner is not where the start was.
  // The transform is relative to that start, hence it is applied to the same position. A result
  // that is neither this nor zero is a failure.
  if (changed == kChangeTransform) {
    corner.isVirtual = true;
    Xform(change.GetTransform()).TransformPoint(corner.position);
    return true;
  }
  if (changed != 0) return false;
  // The point did not move, so the start already lay on all the entities. Without a vertex that is
  // still a computed corner. With one the corner is real, and is accepted only if the start was
  // that vertex and not some other point given by the caller.
  corner.isVirtual = corner.vertex == kNullTag;
  return corner.isVirtual || IsAtOwnVertex(corner, corner.position);
}

bool ComputeVirtualPoint(Interaction* interaction, PivotVertexData& corner, bool curvesAllowed,
                         bool& underDefined) {
  // Two curves are intersected directly; anything else, such as three curves or a curve and a
  // face, goes to the solver. When either way fails, the corner's position is as it was before.
  const SLBUtils utils;
  const std::vector<Tag>& entities = corner.adjacentEntities;
  // The test looks at the geometry behind the tag, so an edge counts by its curve.
  const auto isCurve = [&](Tag entity) { return utils.IsCurve(utils.GetGeometry(entity)); };
  if (!curvesAllowed || entities.size() != 2 || !std::ranges::all_of(entities, isCurve)) {
    return SolveVirtualPoint(interaction, corner, underDefined);
  }

  Vec crossing;
  if (!VirtualVertexFoundation::s_computeEdgeEdgeVirtualIntersection(entities[0], entities[1],
                                                                     corner.position, crossing)) {
    return false;
  }
  // A crossing that coincides with the start at a real vertex shows that nothing hides this
  // corner. It then stays real and keeps its own position instead of one that merely coincides
  // with it.
  corner.isVirtual = corner.vertex == kNullTag || !crossing.IsCoincident(corner.position);
  if (corner.isVirtual) corner.position = crossing;
  underDefined = false;
  return true;
}

// ---- Looking through blends and chamfers

bool FindUnders(Interaction* interaction, Tag entity, int levels, Interaction::TagLists& unders) {
  // The slotdog test runs only when the first one fails. Both fill the same lists, one for each
  // side.
  return interaction->FindTerminalUndersOfBlendOrChamfer(entity, levels, unders) ||
         interaction->IsSlotdogAxialEndFace(entity, &unders);
}

// The null tag when there is none.
Tag FindAdjacentBlendOrChamfer(Interaction* interaction, PurityManager* purity,
                               const std::vector<Tag>& entities) {
  for (const Tag entity : entities) {
    Interaction::TagLists unders;
    if (!FindUnders(interaction, entity, kLevelsToRecognise, unders)) continue;
    // Only chamfers are put to the purity manager; blends and slotdog ends count regardless. The
    // search goes on after a chamfer that is passed over, so a blend later in the list is still
    // found.
    const bool isImpureChamfer =
        purity && interaction->FaceIsChamfer(entity) && purity->ExpandPureAndGetResult(entity);
    if (!isImpureChamfer) return entity;
  }
  return kNullTag;
}

// Puts the unders in place of the blends at a vertex, and finds where they meet.
bool MakeVirtualCorner(Interaction* interaction, PivotVertexData& corner, bool curvesAllowed) {
  // Sets, because a face can be both a neighbour of the vertex and an under of a blend there.
  // Where a blended edge of a box ends, the blend, one side face and the end face meet; if the
  // unders are the two side faces, three planes remain, and they meet in the hidden corner.
  std::set<Tag> supports;
  std::set<Tag> blends;
  for (const Tag entity : corner.adjacentEntities) {
    // Such an entity is left out altogether: it is neither a support nor a replaced blend, and the
    // others must define the corner without it.
    if (interaction->TopolHasAssociatedNonVariationalComplexFeature(entity)) continue;
    Interaction::TagLists unders;
    if (!FindUnders(interaction, entity, kLevelsToReplace, unders)) {
      supports.insert(entity);
      continue;
    }
    // The size before the insertion shows whether this blend brings a new support. Bringing none
    // is accepted when it has two sides or more, for instance if both are already among the
    // supports.
    const std::size_t known = supports.size();
    for (const std::vector<Tag>& side : unders) supports.insert(side.begin(), side.end());
    blends.insert(entity);
    // Nothing takes the place of such a blend, so the others would not meet in a point.
    if (supports.size() == known && unders.size() < 2) return false;
  }
  if (supports.empty()) return false;

  corner.adjacentEntities.assign(supports.begin(), supports.end());
  // The search starts from the real vertex, so the corner must have one. The corner is overwritten
  // from here on, whether or not a point is found.
  corner.position = SLBUtils().VertexGetPoint(corner.vertex);
  corner.replacedBlends = std::move(blends);
  bool underDefined = false;
  return ComputeVirtualPoint(interaction, corner, curvesAllowed, underDefined);
}

// ---- The corners of an entity

// Those of its holes are left out.
std::vector<Tag> OuterVerticesOf(Tag face) {
  const SLBUtils utils;
  std::vector<Tag> loops;
  std::vector<Tag> vertices;
  utils.FaceGetLoops(face, &loops);
  for (const Tag loop : loops) {
    const SLB_LOOP_type type = utils.LoopGetType(loop);
    // Likely outer and winding loops must count too. A face bounded by these alone would otherwise
    // seem to have no corners, and the searches that call this would stop with false.
    if (type == SLB_LOOP_type_outer_c || type == SLB_LOOP_type_likely_outer_c ||
        type == SLB_LOOP_type_winding_c) {
      utils.LoopGetVertices(loop, &vertices);
    }
  }
  // Without null tags, the callers' test for an empty list tells whether there is a vertex at all.
  std::erase(vertices, kNullTag);
  return vertices;
}

// The corner that a vertex of the entity gives: virtual if it can be, else the vertex itself. A
// vertex of a construction body counts only as a virtual one.
std::optional<PivotVertexData> MakeCorner(Interaction* interaction, PurityManager* purity,
                                          Tag entity, Tag vertex) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  ResultType refusal = ResultTypeOk;
  const bool isReal = Reference::CanReferenceEntity(interaction, vertex, refusal);
  if (!isReal && !GetOwningBody(vertex).IsConstruction(interaction->GetVersion())) {
    return std::nullopt;
  }

  PivotVertexData corner;
  corner.vertex = vertex;
  corner.entity = entity;
  corner.position = utils.VertexGetPoint(vertex);
  // An entity that is neither a face nor in a profile or sketch leaves the list empty. No blend is
  // found then: a real vertex is returned as it is, and one of a construction body gives nothing.
  if (utils.IsFace(entity)) {
    utils.VertexGetFaces(vertex, corner.adjacentEntities);
  } else if (interaction->IsProfileOrSketchEntity(vertex)) {
    utils.VertexGetOrientedEdges(vertex, corner.adjacentEntities);
  }

  // A vertex that cannot be referenced has only a virtual corner to offer, so that is tried even
  // when no blend is at it.
  if (!isReal || FindAdjacentBlendOrChamfer(interaction, purity, corner.adjacentEntities)) {
    // The attempt works on a copy, because MakeVirtualCorner changes entities and position even
    // when it fails, and the untouched corner is the fallback.
    PivotVertexData hidden = corner;
    if (MakeVirtualCorner(interaction, hidden, /*curvesAllowed=*/true) && hidden.isVirtual) {
      return hidden;
    }
  }
  return isReal ? std::optional(corner) : std::nullopt;
}

// False for a corner about which nothing can turn, because it lies on the pivot.
bool MeasureFromPivot(Tag pivot, PivotVertexData& corner) {
  // Without a pivot nothing is measured, and the corner passes with its distance still at -1. A
  // failed measurement drops a corner just as a zero distance does.
  return pivot == kNullTag ||
         (SLBUtils().TopolRangeVector(pivot, corner.position, corner.distance) &&
          !IsLinearZero(corner.distance));
}

// Distances 2, -1 and 5 become 5, 2 and -1, so unmeasured corners come last.
void SortFarthestFirst(std::vector<PivotVertexData>& corners) {
  std::ranges::stable_sort(corners, std::greater(), &PivotVertexData::distance);
}

}  // namespace

bool VirtualVertexFoundation::s_findPivotPoints(Interaction* interaction, PurityManager* purity,
                                                const std::vector<TagPair>& pivotsAndEntities,
                                                std::vector<PivotVertexData>& corners) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const auto& [pivot, entity] : pivotsAndEntities) {
    const bool isFace = utils.IsFace(entity);
    std::vector<Tag> vertices;
    if (isFace) {
      vertices = OuterVerticesOf(entity);
    } else {
      utils.GetEdgeVertices(entity, vertices);
      // The pivot of an edge may be one of its own vertices, and only the other is wanted then. An
      // edge left with none ends the search below.
      std::erase(vertices, pivot);
    }
    if (vertices.empty()) return false;

    for (const Tag vertex : vertices) {
      if (isFace && pivot != kNullTag && utils.EdgeHasVertex(vertex, pivot)) continue;
      std::optional<PivotVertexData> corner = MakeCorner(interaction, purity, entity, vertex);
      if (corner && MeasureFromPivot(pivot, *corner)) corners.push_back(std::move(*corner));
    }
  }
  SortFarthestFirst(corners);
  return true;
}

bool VirtualVertexFoundation::s_findPivotPoints(Interaction* interaction, Tag pivot, Tag entity,
                                                std::vector<PivotVertexData>& corners) {
  // With no purity manager, no chamfer is passed over.
  return s_findPivotPoints(interaction, nullptr, {{pivot, entity}}, corners);
}

bool VirtualVertexFoundation::s_findExisitingPivotPoints(Tag pivot, Tag face,
                                                         std::vector<PivotVertexData>& corners) {
  const SLBUtils utils;
  std::vector<Tag> vertices;
  utils.FaceGetVertices(face, vertices);
  bool measured = true;
  // Blends are not looked through here, and no vertex is tested for whether it can be referenced.
  // A face without vertices adds nothing and still gives true.
  for (const Tag vertex : vertices) {
    PivotVertexData corner;
    corner.vertex = vertex;
    corner.entity = face;
    corner.position = utils.VertexGetPoint(vertex);
    measured = utils.TopolRangeVector(pivot, corner.position, corner.distance);
    // The corners measured before the failure stay in the list and are sorted, although the result
    // is false.
    if (!measured) break;
    if (IsLinearZero(corner.distance)) continue;
    utils.VertexGetFaces(vertex, corner.adjacentEntities);
    corners.push_back(std::move(corner));
  }
  SortFarthestFirst(corners);
  return measured;
}

bool VirtualVertexFoundation::s_findPivotPointsClosestToLine(
    Interaction* interaction, PurityManager* purity, const std::vector<Tag>& faces,
    const Vec& linePoint, const Dir& direction, std::vector<PivotVertexData>& corners) {
  for (const Tag face : faces) {
    if (!interaction->GetSLBUtils().IsFace(face)) return false;
    const std::vector<Tag> vertices = OuterVerticesOf(face);
    if (vertices.empty()) return false;

    for (const Tag vertex : vertices) {
      std::optional<PivotVertexData> corner = MakeCorner(interaction, purity, face, vertex);
      if (!corner) continue;
      // Unlike in the pivot searches, a corner on the line itself is kept, with distance zero.
      corner->distance = DistancePointToLine(corner->position, linePoint, direction);
      corners.push_back(std::move(*corner));
    }
  }
  std::ranges::stable_sort(corners, std::less(), &PivotVertexData::distance);
  return true;
}

bool VirtualVertexFoundation::s_findVirtualVertexDataForUnstableVertex(
    Interaction* interaction, PurityManager* purity, const std::vector<Tag>& vertices, Tag seed,
    bool findVirtual, bool curvesAllowed, PivotVertexData& corner, bool& usable) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The order of the vertices decides: the first that gives a corner ends the search. If none
  // does, `corner` and `usable` are left as they were.
  for (const Tag vertex : vertices) {
    if (!utils.IsVertex(vertex)) continue;
    PivotVertexData found;
    found.vertex = vertex;
    found.entity = seed;
    found.position = utils.VertexGetPoint(vertex);
    if (utils.IsFace(seed)) {
      utils.VertexGetFaces(vertex, found.adjacentEntities);
    } else {
      utils.VertexGetOrientedEdges(vertex, found.adjacentEntities);
    }
    if (findVirtual && FindAdjacentBlendOrChamfer(interaction, purity, found.adjacentEntities)) {
      PivotVertexData hidden = found;
      if (MakeVirtualCorner(interaction, hidden, curvesAllowed) && hidden.isVirtual) {
        // The count has to be read before the move takes the list away. A single entity holds the
        // point only somewhere on itself, which makes no definite corner.
        usable = hidden.adjacentEntities.size() >= 2;
        corner = std::move(hidden);
        return true;
      }
    }
    ResultType refusal = ResultTypeOk;
    // Also reached when no hidden corner was found, so the real vertex is the fallback. One that
    // cannot be referenced gives way to the next in the list.
    if (!Reference::CanReferenceEntity(interaction, vertex, refusal)) continue;
    corner = std::move(found);
    usable = true;
    return true;
  }
  return false;
}

bool VirtualVertexFoundation::s_findVertexBlendOrChamfer(Interaction* interaction,
                                                         PurityManager* purity, Tag vertex,
                                                         Tag& face) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> adjacent;
  // Edges are consulted only for a vertex that has no faces.
  if (utils.VertexGetFaces(vertex, adjacent) == 0) utils.VertexGetOrientedEdges(vertex, adjacent);
  face = FindAdjacentBlendOrChamfer(interaction, purity, adjacent);
  return face != kNullTag;
}

// ---- Curves

bool VirtualVertexFoundation::s_computeEdgeExtensionRange(Tag edge, const Vec& point,
                                                          SLB_interval_s& range) {
  const SLBUtils utils;
  bool alongCurve = true;
  const Tag curve = utils.GetOrientedGeometry(edge, alongCurve);
  // Takes both end tangents in turn, as only the end points are wanted.
  Dir tangent;
  Vec start;
  Vec end;
  if (!utils.IsEdge(edge) || !utils.EdgeFindEndTangents(edge, tangent, tangent, &start, &end) ||
      !utils.CurveGetParam(curve, range)) {
    return false;
  }
  const bool atEnd = point.DistanceTo(end) <= point.DistanceTo(start);
  // Say the curve runs from -100 to 100 and the edge along it from 0 to 10. Near the end, low
  // becomes 10 and 10 to 100 remains. If the edge runs against the curve, from 10 to 0, its end is
  // at 0, so high becomes 0 and -100 to 0 remains.
  double& bound = atEnd == alongCurve ? range.low : range.high;
  // The bound is written before the comparison, which fails when the curve does not go on beyond
  // that end.
  return utils.CurveParameteriseVector(curve, atEnd ? end : start, &bound) &&
         range.low < range.high;
}

bool VirtualVertexFoundation::s_computeEdgeEdgeVirtualIntersection(Tag first, Tag second,
                                                                   const Vec& nearPoint,
                                                                   Vec& intersection) {
  // A curve and the part of it to search. No range stands for the whole curve and is handed to the
  // kernel as a null pointer.
  struct Stretch {
    Tag curve = kNullTag;
    std::optional<SLB_interval_s> range;

    const SLB_interval_s* GetRange() const { return range ? &*range : nullptr; }
  };
  const SLBUtils utils;
  const auto findStretch = [&](Tag entity, Stretch& stretch) {
    stretch.curve = utils.GetGeometry(entity);
    if (!utils.IsEdge(entity)) return utils.IsCurve(entity);
    // For the origin this returns before `emplace`, so the range stays empty and the edge's whole
    // curve is searched.
    return nearPoint.IsZero() ||
           s_computeEdgeExtensionRange(entity, nearPoint, stretch.range.emplace());
  };

  Stretch a;
  Stretch b;
  std::vector<Vec> points;
  if (!findStretch(first, a) || !findStretch(second, b) ||
      !utils.CurveIntersectCurve(a.curve, b.curve, a.GetRange(), b.GetRange(), &points) ||
      points.empty()) {
    return false;
  }
  // The minimum needs at least one point, which the test above ensures. Of equally near points the
  // first is taken.
  intersection =
      std::ranges::min(points, {}, [&](const Vec& point) { return point.DistanceTo(nearPoint); });
  return true;
}

// ---- Virtual vertices

bool VirtualVertexFoundation::s_makeVirtualVertexData(Interaction* interaction,
                                                      const std::vector<Tag>& entities,
                                                      const Vec& nearPoint, PivotVertexData& corner,
                                                      bool& underDefined, bool curvesAllowed) {
  if (entities.empty()) return false;
  // Appended, not assigned: entities that the corner already holds take part in the computation
  // too.
  corner.adjacentEntities.insert(corner.adjacentEntities.end(), entities.begin(), entities.end());
  if (!nearPoint.IsZero()) corner.position = nearPoint;
  return ComputeVirtualPoint(interaction, corner, curvesAllowed, underDefined);
}

bool VirtualVertexFoundation::s_makeVirtualVertexData(Interaction* interaction,
                                                      const std::vector<Reference*>& references,
                                                      const Vec& nearPoint, PivotVertexData& corner,
                                                      bool curvesAllowed) {
  // Only tags are passed on, so positions are compared without regard to instances. Of three
  // references, none or all three may have one; a single one is refused.
  const auto placed = std::ranges::count_if(references, &Reference::GetInstance);
  if (placed > 0 && placed < std::ssize(references)) return false;

  std::vector<Tag> entities;
  for (const Reference* reference : references) entities.push_back(reference->GetEntityTag());
  // Not reported by this overload; a caller that must know about remaining freedom needs the one
  // that takes tags.
  bool underDefined = false;
  return s_makeVirtualVertexData(interaction, entities, nearPoint, corner, underDefined,
                                 curvesAllowed);
}

Tag VirtualVertexFoundation::s_makeVirtualPointEntity(Interaction* interaction,
                                                      const std::vector<Reference*>& references,
                                                      const Vec& position) {
  // The first reference can stand for all, since its body is asked for only when they share a
  // part.
  const ZELMOBody body = ReferenceAnalyser(interaction, references).allInOnePart
                             ? interaction->EntityGetParentBody(references.front()->GetEntityTag())
                             : ZELMOBody();
  return interaction->GetSLBUtils().PointCreate(position, body);
}

}  // namespace ZELMOUNIT017
