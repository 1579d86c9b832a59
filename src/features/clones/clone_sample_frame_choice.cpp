// How the sample's coordinate system is to be built: methods are tried from the most local (an
// edge and one of its vertices) to those that combine several regions, and the first that
// succeeds fixes the frame's entities and the root face and zero edge of graph matching.

#include <algorithm>
#include <optional>
#include <ranges>

#include "features/clones/body_instance_manager.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "features/clones/face_edge_graph_chain.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using enum EntityClass;

std::vector<Tag> FacesOfEdge(Tag edge) {
  std::vector<Tag> faces;
  SLBUtils().EdgeGetFaces(edge, faces);
  return faces;
}

// The position and axis of an entity in the common frame, and whether it has geometry.
struct PlacedAxis {
  EntityClass geometryClass = kNone;
  Vec position;
  Dir axis;
};

// Placed per instance, so positions and axes of entities from different instances can be compared
// directly. The callers test geometryClass or have already filtered by class before they rely on
// the position and axis.
PlacedAxis AxisOf(const BodyInstanceManager& manager, const CloneEntityPair& entity) {
  PlacedAxis placed;
  placed.geometryClass = manager.GetGlobalGeometryData(
      entity, {.position = &placed.position, .direction = &placed.axis});
  return placed;
}

std::vector<CloneEntityPair> KeysOf(const CloneEntityPairMap& map) {
  std::vector<CloneEntityPair> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

}  // namespace

// Writes result only on failure, so the caller has to pass it in already set to its success value.
// Single-face and axial samples have one dedicated construction each and never reach the chain of
// attempts below.
void CloneSampleFeature::ChooseCoordinateSystemConstructionMethod(ResultType& result) {
  if (isSingleFace_ || isAxial_) {
    const bool set = isSingleFace_ ? SetSingleFaceConstructionMethod(result)
                                   : SetAxialConstructionMethod(result);
    if (!set) result = ResultTypeBadInput;
    return;
  }
  // The || chain stops at the first success, which matters because each successful attempt
  // replaces the manager's method and the root. A failed attempt changes neither. Without exact
  // boundary matching this first pass accepts only vertices that touch no boundary edge; a swept
  // sample gets a second pass over the same internal edges with that limit lifted.
  const bool exact = IsBoundaryMatchTypeExact();
  if (TryEdgeAndVertexMethod(false, !exact) || TryInternalEllipseEdgeMethod() ||
      TryTwoCirclesMethod(false) || TryMultiRegionOrientableMethod()) {
    return;
  }
  // Boundary edges may frame the sample only when boundaries are matched exactly.
  const bool chosen = exact ? TryEdgeAndVertexMethod(true, false) ||
                                  TryBoundaryEllipseEdgeMethod() || TryTwoCirclesMethod(true)
                            : isSwept_ && TryEdgeAndVertexMethod(false, false);
  if (!chosen) result = ResultTypeBadInput;
}

// The surface class alone picks the method here, and the face is the only reference entity. The
// edge serves graph matching and plays no part in the frame.
bool CloneSampleFeature::SetSingleFaceConstructionMethod(ResultType& result) {
  if (topology_.GetBoundaryEdges().empty()) {
    result = ResultTypeNotSupported;
    return false;
  }
  const SLBUtils utils;
  const CloneEntityPair face = GetFlattenedFilteredSampleEntities().front();
  std::vector<Tag> edges;
  utils.FaceGetEdges(face.first, edges);
  // The face's first listed edge becomes the zero edge, in the face's own instance. A face without
  // edges gets no root.
  if (!edges.empty()) SetRoot(face, {edges.front(), face.second});
  CloneSampleFeatureCsysManager& csys = GetCsysManager();
  switch (utils.GetGeometricClass(face.first)) {
    case kCone:
      csys.SetCsysConstructionMethodSingleConeFaceOnly(face);
      break;
    case kCylinder:
      csys.SetCsysConstructionMethodSingleCylinderFaceOnly(face);
      break;
    case kSphere:
      csys.SetCsysConstructionMethodSingleSphereFaceOnly(face);
      break;
    case kTorus:
      csys.SetCsysConstructionMethodSingleTorusFaceOnly(face);
      break;
    default:
      break;  // No method: the sample is refused once it is built.
  }
  return true;
}

// Reduces an axial sample to one edge and one of its faces, framed by the circular-edge method.
// Internal edges are preferred. When there are none, boundary edges step in, but
// CollectCandidateEdges adds those only under exact matching, so otherwise the set stays empty and
// the sample is reported as not supported.
bool CloneSampleFeature::SetAxialConstructionMethod(ResultType& result) {
  CloneEntityPairSet edges = topology_.GetInternalEdges();
  if (edges.empty()) CollectCandidateEdges(edges);
  std::optional<std::pair<CloneEntityPair, CloneEntityPair>> chosen;
  for (const CloneEntityPair& edge : edges) {
    // Also guards the loop over i below, which reads faces[0] and faces[1] without checking the
    // size.
    if (!EdgeHasTwoDistinctFaces(edge)) continue;
    const std::vector<Tag> faces = FacesOfEdge(edge.first);
    const auto instance = filteredSample_.find(edge.second);
    if (instance == filteredSample_.end()) continue;
    const std::vector<Tag>& order = instance->second;
    // Of two sample faces the one later in the sample's order.
    std::optional<std::size_t> later;
    // With the sample order {A, B, C} and an edge between C and A, the positions found are 2 and
    // then 0, so later stays 2 and C is taken. If only one of the two faces is in the sample, that
    // one is taken.
    for (std::size_t i = 0; i < 2; ++i) {
      const auto at = std::ranges::find(order, faces[i]);
      if (at == order.end()) continue;
      const auto position = static_cast<std::size_t>(at - order.begin());
      if (!later || position > *later) later = position;
    }
    // An edge with neither face in the sample is passed over. The loop does not stop at a match,
    // so the last qualifying edge in iteration order is the one that remains.
    if (later) chosen = {{order[*later], edge.second}, edge};
  }
  if (!chosen) {
    result = ResultTypeNotSupported;
    return false;
  }
  GetCsysManager().SetCSysConstructionMethodCircularEdgeOnly(chosen->first, chosen->second);
  SetRoot(chosen->first, chosen->second);
  return true;
}

// boundaryEdges switches to the boundary edges instead of adding them to the internal ones. The
// ranking has two levels: vertex precision decides first, and the order from
// SortEdgesForConstruction decides among equals, because neither the erase nor the later partition
// disturbs it.
bool CloneSampleFeature::TryEdgeAndVertexMethod(bool boundaryEdges, bool internalVerticesOnly) {
  CloneEntityPairSet edgeSet = topology_.GetInternalEdges();
  if (boundaryEdges) {
    const std::vector<CloneEntityPair> keys = KeysOf(topology_.GetBoundaryEdgeFaces());
    edgeSet = CloneEntityPairSet(keys.begin(), keys.end());
  }
  std::vector<CloneEntityPair> edges = SortEdgesForConstruction(edgeSet);
  std::erase_if(edges, [&](const CloneEntityPair& edge) { return !EdgeHasTwoDistinctFaces(edge); });
  return ChooseEdgeAndVertex(
      OrderByVertexPrecision(CollectEdgeVertexCandidates(edges, internalVerticesOnly)));
}

// Runs after the edge-and-vertex attempt, so it serves samples where that found no usable vertex,
// such as one whose ellipse is a closed edge. Limited to samples of a single region.
bool CloneSampleFeature::TryInternalEllipseEdgeMethod() {
  if (topology_.GetNumRegions() != 1) return false;
  const SLBUtils utils;
  for (const CloneEntityPair& edge : topology_.GetInternalEdges()) {
    if (utils.GetGeometricClass(edge.first) != kEllipse) continue;
    // The null vertex switches off the on-axis test in ChooseFaceOfEdge, leaving loop and edge
    // counts to decide.
    const Tag face = ChooseFaceOfEdge(FacesOfEdge(edge.first), edge.first, kNullTag);
    if (face == kNullTag) continue;
    GetCsysManager().SetCSysConstructionMethodEllipseEdgeOnly({face, edge.second}, edge);
    SetRoot({face, edge.second}, edge);
    return true;
  }
  return false;
}

// Differs from the internal case in the face: the boundary map already pairs the edge with one, so
// nothing has to be chosen.
bool CloneSampleFeature::TryBoundaryEllipseEdgeMethod() {
  if (topology_.GetNumRegions() != 1) return false;
  const SLBUtils utils;
  for (const auto& [edge, face] : topology_.GetBoundaryEdgeFaces()) {
    if (utils.GetGeometricClass(edge.first) != kEllipse) continue;
    GetCsysManager().SetCSysConstructionMethodEllipseEdgeOnly(face, edge);
    SetRoot(face, edge);
    return true;
  }
  return false;
}

// Looks for two circles in the same region, the second centred off the first one's axis. The flag
// restricts only the first circle to the boundary; the second may be any candidate edge in both
// modes.
bool CloneSampleFeature::TryTwoCirclesMethod(bool boundaryFirstCircles) {
  CloneEntityPairSet candidates;
  CollectCandidateEdges(candidates);
  const std::vector<CloneEntityPair> firsts =
      SortEdgesForConstruction(boundaryFirstCircles ? candidates : topology_.GetInternalEdges());
  const std::vector<CloneEntityPair> seconds = SortEdgesForConstruction(candidates);
  const CloneEntityPairMap& boundaryFaces = topology_.GetBoundaryEdgeFaces();
  for (int region = 0; region < topology_.GetNumRegions(); ++region) {
    for (const CloneEntityPair& first : firsts) {
      if (!topology_.EdgeIsInRegion(first, region)) continue;
      const auto boundary = boundaryFaces.find(first);
      // Candidates also hold internal edges, which are dropped here. This check is also what makes
      // boundary->second valid further down.
      if (boundaryFirstCircles && boundary == boundaryFaces.end()) continue;
      const PlacedAxis circle = AxisOf(manager_, first);
      if (circle.geometryClass != kCircle) continue;
      for (const CloneEntityPair& second : seconds) {
        if (!topology_.EdgeIsInRegion(second, region)) continue;
        const PlacedAxis other = AxisOf(manager_, second);
        // x points towards the second centre, so a centre on the first axis would give no
        // direction. With the first circle at (0,0,0) and axis (0,0,1), a centre at (0,0,5) is
        // rejected and one at (3,0,5) accepted. The test also rejects pairing a circle with
        // itself.
        if (other.geometryClass != kCircle ||
            IsPointOnLine(other.position, circle.position, circle.axis)) {
          continue;
        }
        const CloneEntityPair face =
            boundaryFirstCircles
                ? boundary->second
                : CloneEntityPair{ChooseFaceOfEdge(FacesOfEdge(first.first), first.first, kNullTag),
                                  first.second};
        if (face.first == kNullTag) continue;
        GetCsysManager().SetCsysConstructionMethodTwoCircles(face, first, second);
        SetRoot(face, first);
        return true;
      }
    }
  }
  return false;
}

// Combines one entity that gives an origin and axis with another that gives a point off that axis,
// both from the same region. Edges are listed before faces, so a circle or ellipse is tried as the
// axis before any cone face.
bool CloneSampleFeature::TryMultiRegionOrientableMethod() {
  const SLBUtils utils;
  CloneEntityPairSet candidates;
  CollectCandidateEdges(candidates);
  std::vector<CloneEntityPair> entities = SortEdgesForConstruction(candidates);
  const std::vector<CloneEntityPair>& faces = GetFlattenedFilteredSampleEntities();
  entities.insert(entities.end(), faces.begin(), faces.end());
  for (int region = 0; region < topology_.GetNumRegions(); ++region) {
    std::vector<CloneEntityPair> points;
    std::vector<CloneEntityPair> directions;
    for (const CloneEntityPair& entity : entities) {
      const bool inRegion = utils.IsFace(entity.first)
                                ? topology_.GetRegionFaces()[region].contains(entity)
                                : topology_.EdgeIsInRegion(entity, region);
      if (!inRegion) continue;
      bool positionable = false;
      bool orientable = false;
      CloneSampleFeatureCsysManager::IsEntityPositionableOrientable(entity.first, positionable,
                                                                    orientable);
      if (positionable) points.push_back(entity);
      if (orientable) directions.push_back(entity);
    }
    for (const CloneEntityPair& oriented : directions) {
      const PlacedAxis axis = AxisOf(manager_, oriented);
      for (const CloneEntityPair& point : points) {
        // x is z cross (point - origin), which vanishes for a point on the axis. With z = (0,0,1)
        // and the origin at zero, (3,0,5) gives (0,3,0), while (0,0,5) gives the zero vector.
        if (point == oriented ||
            IsPointOnLine(AxisOf(manager_, point).position, axis.position, axis.axis)) {
          continue;
        }
        // Cones are the only faces that count as orientable, so this branch always deals with a
        // cone face.
        if (utils.IsFace(oriented.first)) {
          std::vector<Tag> edges;
          utils.FaceGetEdges(oriented.first, edges);
          // Prefers an edge of the cone that is a candidate in the same instance. The tag alone is
          // not enough, since the same edge tag can occur in several instances. Failing that, the
          // face's first listed edge is used.
          const auto own = std::ranges::find_if(candidates, [&](const CloneEntityPair& e) {
            return e.second == oriented.second && std::ranges::find(edges, e.first) != edges.end();
          });
          if (own == candidates.end() && edges.empty()) continue;
          const CloneEntityPair edge =
              own != candidates.end() ? *own : CloneEntityPair{edges.front(), oriented.second};
          GetCsysManager().SetCsysConstructionMethodMultiRegionOrientableSurface(oriented, edge,
                                                                                 point);
          SetRoot(oriented, edge);
          return true;
        }
        // The curve needs an adjacent face within the sample to act as root; without one, the next
        // point or direction is tried.
        const std::vector<CloneEntityPair> owners = EdgeGetSampleFaces(oriented);
        if (owners.empty()) continue;
        GetCsysManager().SetCsysConstructionMethodMultiRegionOrientableCurve(owners.front(),
                                                                             oriented, point);
        SetRoot(owners.front(), oriented);
        return true;
      }
    }
  }
  return false;
}

// Overwrites the set passed in, so earlier contents are lost. The count is taken after merging, so
// an edge that is both internal and boundary counts once.
int CloneSampleFeature::CollectCandidateEdges(CloneEntityPairSet& edges) const {
  edges = topology_.GetInternalEdges();
  if (IsBoundaryMatchTypeExact()) {
    for (const auto& [edge, face] : topology_.GetBoundaryEdgeFaces()) edges.insert(edge);
  }
  return static_cast<int>(edges.size());
}

// Gives a reproducible order that does not depend on how the set iterates. Lines and circles come
// first, ranked by identifier alone. Other curves follow, those with more analytic adjacent faces
// first: a line with identifier 9 precedes a spline with identifier 2, and a spline between two
// planes precedes one with a single planar neighbour.
std::vector<CloneEntityPair> CloneSampleFeature::SortEdgesForConstruction(
    const CloneEntityPairSet& edges) const {
  const SLBUtils utils;
  struct Keyed {
    bool lineOrCircle;
    int analyticFaces;
    int identifier;
    CloneEntityPair edge;
  };
  std::vector<Keyed> keyed;
  for (const CloneEntityPair& edge : edges) {
    const EntityClass geometryClass = utils.GetGeometricClass(edge.first);
    const std::vector<Tag> faces = FacesOfEdge(edge.first);
    const int analytic = static_cast<int>(
        std::ranges::count_if(faces, [&](Tag face) { return utils.HasAnalyticSurface(face); }));
    keyed.push_back({geometryClass == kLine || geometryClass == kCircle, analytic,
                     utils.EntityGetIdentifier(edge.first), edge});
  }
  std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
    if (a.lineOrCircle != b.lineOrCircle) return a.lineOrCircle;
    if (!a.lineOrCircle && a.analyticFaces != b.analyticFaces) {
      return a.analyticFaces > b.analyticFaces;
    }
    // The instance breaks the tie when the same edge appears in several instances.
    return std::pair(a.identifier, a.edge.second) < std::pair(b.identifier, b.edge.second);
  });
  std::vector<CloneEntityPair> sorted;
  for (const Keyed& k : keyed) sorted.push_back(k.edge);
  return sorted;
}

// Fails for an edge with a single face and for a seam, whose two sides are the same face.
bool CloneSampleFeature::EdgeHasTwoDistinctFaces(const CloneEntityPair& edge) const {
  const std::vector<Tag> faces = FacesOfEdge(edge.first);
  return faces.size() >= 2 && faces[0] != faces[1];
}

// Makes one record per edge end, in edge order, so a vertex shared by several edges appears once
// for each. Null vertex tags are skipped, so an edge without real vertices adds nothing.
std::vector<CloneSampleFeature::EdgeVertex> CloneSampleFeature::CollectEdgeVertexCandidates(
    const std::vector<CloneEntityPair>& edges, bool internalVerticesOnly) const {
  const SLBUtils utils;
  std::vector<EdgeVertex> records;
  for (const auto& [edge, instance] : edges) {
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (Tag vertex : vertices) {
      if (vertex == kNullTag) continue;
      if (internalVerticesOnly && !VertexIsInternal(vertex, instance)) continue;
      records.push_back({vertex, edge, instance});
    }
  }
  return records;
}

// Internal means that no edge meeting at the vertex is a boundary edge in this instance. The
// instance is part of the key, so the same vertex can be internal in one instance and not in
// another.
bool CloneSampleFeature::VertexIsInternal(Tag vertex, int instance) const {
  std::vector<Tag> edges;
  SLBUtils().VertexGetOrientedEdges(vertex, edges);
  const CloneEntityPairMap& boundary = topology_.GetBoundaryEdgeFaces();
  return std::ranges::none_of(edges, [&](Tag edge) { return boundary.contains({edge, instance}); });
}

std::vector<CloneSampleFeature::EdgeVertex> CloneSampleFeature::OrderByVertexPrecision(
    const std::vector<EdgeVertex>& records) const {
  const SLBUtils utils;
  std::vector<EdgeVertex> ordered = records;
  // Imprecise vertices are moved back, not removed, so they remain a last resort. The partition
  // must be stable to keep the edge ranking: imprecise A, precise B, imprecise C, precise D
  // becomes B, D, A, C.
  std::ranges::stable_partition(
      ordered, [&](const EdgeVertex& record) { return !utils.VertexIsImprecise(record.vertex); });
  return ordered;
}

bool CloneSampleFeature::ChooseEdgeAndVertex(const std::vector<EdgeVertex>& records) {
  const CloneEntityPairMap& boundary = topology_.GetBoundaryEdgeFaces();
  for (const EdgeVertex& record : records) {
    // A boundary edge must use the face recorded for it. For other edges the choice depends on the
    // vertex, so an edge refused at one end can still succeed with the record for its other end.
    const auto onBoundary = boundary.find({record.edge, record.instance});
    const Tag face = onBoundary != boundary.end()
                         ? onBoundary->second.first
                         : ChooseFaceOfEdge(FacesOfEdge(record.edge), record.edge, record.vertex);
    if (face == kNullTag) continue;
    const CloneEntityPair facePair{face, record.instance};
    const CloneEntityPair edgePair{record.edge, record.instance};
    // The vertex came from this edge's own vertex list, so the index is found and is not -1. If
    // both ends are the same vertex, the first match gives 0.
    GetCsysManager().SetCSysConstructionMethodEdgeAndVertex(
        facePair, edgePair, {record.vertex, record.instance},
        EdgeGetVertexIndex(record.edge, record.vertex));
    // The root face and zero edge are the same pair as the first two reference entities, as in the
    // other methods here that pass an edge. Change both calls together, or matching would start
    // from entities the frame does not use.
    SetRoot(facePair, edgePair);
    return true;
  }
  return false;
}

// Picks one face in stages: drop those unusable at the vertex, keep those with the most loops,
// then take the one with the most edges, the first listed winning a tie. With loops 2, 2, 1 and
// edges 4, 6, 9 the second face wins, because the third is already out on loops. Returns kNullTag
// when no face is left.
Tag CloneSampleFeature::ChooseFaceOfEdge(const std::vector<Tag>& faces, Tag /*edge*/,
                                         Tag vertex) const {
  const SLBUtils utils;
  std::vector<Tag> kept = faces;
  if (vertex != kNullTag) {
    // A cone's or torus's frame is undefined at a vertex on its axis.
    const Vec point = utils.VertexGetPoint(vertex);
    std::erase_if(kept, [&](Tag face) {
      Vec position;
      Dir axis;
      const EntityClass geometryClass =
          utils.GetGeometryData(face, {.position = &position, .direction = &axis});
      return (geometryClass == kCone || geometryClass == kTorus) &&
             IsPointOnLine(point, position, axis);
    });
  }
  // Also keeps the maximum below from being taken over an empty range, which is undefined.
  if (kept.size() <= 1) return kept.empty() ? kNullTag : kept.front();
  const auto loops = [&](Tag face) { return utils.FaceGetLoops(face, nullptr); };
  const int mostLoops = std::ranges::max(kept | std::views::transform(loops));
  std::erase_if(kept, [&](Tag face) { return loops(face) != mostLoops; });
  if (kept.size() == 1) return kept.front();
  const auto edgeCount = [&](Tag face) {
    std::vector<Tag> edges;
    utils.FaceGetEdges(face, edges);
    return edges.size();
  };
  return *std::ranges::max_element(kept, std::less<>(), edgeCount);
}

// Faces keep the order in which the edge lists them, and callers take the first. The result is
// empty when the edge's instance has no entry in the filtered sample.
std::vector<CloneEntityPair> CloneSampleFeature::EdgeGetSampleFaces(
    const CloneEntityPair& edge) const {
  std::vector<CloneEntityPair> faces;
  const auto instance = filteredSample_.find(edge.second);
  if (instance == filteredSample_.end()) return faces;
  for (Tag face : FacesOfEdge(edge.first)) {
    if (std::ranges::find(instance->second, face) != instance->second.end()) {
      faces.emplace_back(face, edge.second);
    }
  }
  return faces;
}

// Position in the edge's vertex list, 0 for the start and 1 for the end, as the manager's
// vertexEnd expects; -1 when the vertex is not on the edge.
int CloneSampleFeature::EdgeGetVertexIndex(Tag edge, Tag vertex) {
  std::vector<Tag> vertices;
  SLBUtils().GetEdgeVertices(edge, vertices);
  const auto at = std::ranges::find(vertices, vertex);
  return at == vertices.end() ? -1 : static_cast<int>(at - vertices.begin());
}

}  // namespace ZELMOUNIT017
