// Planar and conical faces that replace a sharp edge between two unders. A candidate pair of the
// face's edges (parallel lines, or coaxial circles) names the unders across them; the face must
// lean the way the convexity of its edges with them asks, and its offsets must be measurable.

#include <algorithm>
#include <limits>
#include <optional>

#include "corvane/measures.h"
#include "features/chamfer_finder.h"
#include "finding/entity_directions.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

using Tags = ChamferFinder::Tags;

bool IsOneOf(EntityClass type, std::initializer_list<EntityClass> classes) {
  return std::ranges::find(classes, type) != classes.end();
}

bool HaveParallelNormals(const SLBUtils& utils, Tag first, Tag second) {
  return utils.GetGeometricClass(first) == EntityClass::kPlane &&
         utils.GetGeometricClass(second) == EntityClass::kPlane && IsEdgesParallel(first, second);
}

ChamferConvexity FromKernel(SLB_EDGE_convexity convexity) {
  switch (convexity) {
    case SLB_EDGE_convexity_convex_c:
      return ChamferConvexity::kConvex;
    case SLB_EDGE_convexity_concave_c:
      return ChamferConvexity::kConcave;
    default:
      return ChamferConvexity::kUnknown;
  }
}

// The normal of the face, pointing out of it, where the point drops onto its surface.
bool FaceNormalNear(const SLBUtils& utils, Tag face, const Vec& point, Dir& normal) {
  bool aligned = true;
  const Tag surface = utils.GetOrientedGeometry(face, aligned);
  SLB_uv_s uv;
  Vec onSurface;
  if (!surface || !utils.ParameteriseVector(surface, point, &uv.u, &uv.v, true) ||
      !utils.SurfEvalPoint(surface, uv, onSurface, &normal)) {
    return false;
  }
  if (!aligned) normal = -normal;
  return true;
}

}  // namespace

// ---- The cached analysis ----

bool ChamferFinder::ChamferRecognizePlaneChamferFace(Version version, ChamferDataUnit& record) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const Tag face = record.GetChamferEntity();
  // The offsets depend on the chamfer type, so the cache is kept by face and type.
  const std::pair key(face, record.GetChamferType());
  {
    const ScopedTimer timer(collector, InfoCollectorType::kRetrieveCachedChamferData);
    if (const auto known = twoUnderCache_.find(key); known != twoUnderCache_.end()) {
      if (!known->second) return false;
      record = *known->second;
      return true;
    }
  }
  bool found = false;
  {
    const ScopedTimer timer(collector,
                            InfoCollectorType::kFaceIsChamferTwoUnderChamferFaceAnalysis);
    found = ChamferRecognizeLinearChamferFace(version, record) ||
            ChamferRecognizeConeChamferFace(version, record);
  }
  if (face == kNullTag) return found;
  if (!found) {
    twoUnderCache_[key] = nullptr;
  } else if (record.GetChamferType() != ChamferTypeVertex) {
    twoUnderCache_[key] = std::make_unique<ChamferDataUnit>(record);
  }
  return found;
}

bool ChamferFinder::ChamferRecognizeLinearChamferFace(Version version, ChamferDataUnit& record) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  if (utils.GetGeometricClass(face) != EntityClass::kPlane) return false;
  std::set<Tag> candidates;
  utils.FaceAskOuterLoopEdges(face, candidates);
  FaceFilterPlaneChamferEdges(face, candidates);

  ChamferDataUnit working = record;
  std::optional<ChamferDataUnit> best;
  while (candidates.size() >= 2) {
    std::set<Tag> parallel;
    TagPair pair;
    if (!FindParallelEdges(version, face, candidates, parallel, pair)) {
      candidates.erase(candidates.begin());
      continue;
    }
    Tags unders;
    ChamferOrientationType orientation = ChamferOrientationTypeUnknown;
    if (FindUnderFaces(face, pair, unders)) {
      working.SetUnderPair(unders[0], unders[1]);
      const bool leans = ValidateChamferOrientation(face, unders, orientation);
      working.SetOrientation(orientation);
      // Of equal sums, the pair tried last is kept.
      if (leans && ChamferGetOffsets(working) &&
          (!best || !(best->GetParamSum() < working.GetParamSum()))) {
        best = working;
      }
    }
    for (Tag edge : parallel) candidates.erase(edge);
  }
  if (!best) return false;
  record = *best;
  return true;
}

void ChamferFinder::FaceFilterPlaneChamferEdges(Tag face, std::set<Tag>& candidates) {
  const SLBUtils& utils = Utils();
  const bool facePlanar = utils.GetGeometricClass(face) == EntityClass::kPlane;
  std::set<Tag> perpendicular, smooth;
  int sharp = 0;
  for (Tag edge : candidates) {
    const Tag neighbour = utils.FaceGetNeighbourAcrossEdge(face, edge);
    if (!neighbour) continue;
    if (facePlanar && utils.GetGeometricClass(neighbour) == EntityClass::kPlane &&
        IsEdgesPerpendicular(face, neighbour)) {
      perpendicular.insert(edge);
    } else if (utils.EdgeIsSmooth(utils.FacesGetCommonEdge(face, neighbour), AngularTolerance)) {
      smooth.insert(edge);
    } else {
      ++sharp;
    }
  }
  for (Tag edge : smooth) candidates.erase(edge);
  if (sharp > 1) {
    for (Tag edge : perpendicular) candidates.erase(edge);
  }
}

bool ChamferFinder::FindParallelEdges(Version /*version*/, Tag face,
                                      const std::set<Tag>& candidates, std::set<Tag>& parallel,
                                      TagPair& pair) {
  if (candidates.empty()) return false;
  const SLBUtils& utils = Utils();
  const Tag first = *candidates.begin();
  const EntityClass firstClass = utils.GetGeometricClass(first);
  pair = {first, kNullTag};
  for (Tag other : candidates) {
    if (other == first) continue;
    const EntityClass otherClass = utils.GetGeometricClass(other);
    const bool lines = firstClass == EntityClass::kLine && otherClass == EntityClass::kLine &&
                       IsEdgesParallel(first, other);
    const bool circles = firstClass == EntityClass::kCircle && otherClass == EntityClass::kCircle &&
                         IsEdgesCoaxial(first, other);
    if (!lines && !circles) continue;
    parallel.insert(other);
    pair.second = other;
  }
  if (parallel.empty()) return false;
  parallel.insert(first);
  if (parallel.size() >= 3) FindFarestCircularEdgePair(face, parallel, pair);
  return true;
}

bool ChamferFinder::FindFarestCircularEdgePair(Tag face, const std::set<Tag>& edges,
                                               TagPair& pair) {
  const SLBUtils& utils = Utils();
  pair = {kNullTag, kNullTag};
  Tags pairUnders;
  double bestDistance = 0.0;
  bool taken = false;
  for (auto a = edges.begin(); a != edges.end(); ++a) {
    for (auto b = std::next(a); b != edges.end(); ++b) {
      Tags unders;
      if (!FindUnderFaces(face, {*a, *b}, unders)) continue;
      const double distance =
          std::abs(utils.GeomGetDistance(utils.EdgeGetCurve(*a), utils.EdgeGetCurve(*b), false));
      bool replace = distance > bestDistance && !IsLinearEqual(distance, bestDistance);
      if (!replace && taken && IsLinearEqual(distance, bestDistance) && !IsLinearZero(distance)) {
        double currentInterior = 0, newInterior = 0, normalAngle = 0;
        bool perpendicular = false;
        ChamferGetAngleBetweenFaces(face, pairUnders[0], pairUnders[1], currentInterior,
                                    normalAngle, perpendicular);
        ChamferGetAngleBetweenFaces(face, unders[0], unders[1], newInterior, normalAngle,
                                    perpendicular);
        replace = currentInterior < newInterior;
        if (replace) {
          pair = {*a, *b};
          pairUnders = unders;
        }
        continue;
      }
      if (!replace) continue;
      pair = {*a, *b};
      pairUnders = unders;
      bestDistance = distance;
      taken = true;
    }
  }
  return taken;
}

bool ChamferFinder::FindUnderFaces(Tag face, const TagPair& edges, Tags& unders) {
  if (!edges.first || !edges.second) return false;
  const SLBUtils& utils = Utils();
  Tags found;
  for (Tag edge : {edges.first, edges.second}) {
    Tags faces;
    utils.EdgeGetFaces(edge, faces);
    Tag under = kNullTag;
    for (Tag other : faces) {
      if (other == face) continue;
      if (IsOneOf(utils.GetGeometricClass(other),
                  {EntityClass::kPlane, EntityClass::kCylinder, EntityClass::kCone})) {
        under = other;
      }
    }
    if (!under) return false;
    found.push_back(under);
  }
  if (HaveParallelNormals(utils, found[0], found[1])) return false;
  unders = found;
  return true;
}

bool ChamferFinder::FindCircularlEdges(const std::set<Tag>& edges, std::set<Tag>& circular) {
  const SLBUtils& utils = Utils();
  for (Tag edge : edges) {
    if (utils.GetGeometricClass(edge) == EntityClass::kCircle) circular.insert(edge);
  }
  return !circular.empty();
}

bool ChamferFinder::ChamferRecognizeConeChamferFace(Version /*version*/, ChamferDataUnit& record) {
  const SLBUtils& utils = Utils();
  const Tag face = record.GetChamferEntity();
  if (utils.GetGeometricClass(face) != EntityClass::kCone) return false;
  std::set<Tag> outer, circular;
  utils.FaceAskOuterLoopEdges(face, outer);
  FindCircularlEdges(outer, circular);

  // Faces on one surface (a split cylinder) count once, by the one of smallest identifier.
  struct Group {
    Tag first;
    Tag representative;
  };
  std::vector<Group> groups;
  for (Tag edge : circular) {
    const Tag neighbour = utils.EdgeGetOtherFace(face, edge);
    if (!neighbour) continue;
    auto group = std::ranges::find_if(groups, [&](const Group& g) {
      return utils.GeomIsCoincident(utils.GetGeometryTag(g.first), utils.GetGeometryTag(neighbour));
    });
    if (group == groups.end()) {
      groups.push_back({neighbour, neighbour});
    } else if (utils.EntityGetIdentifier(neighbour) <
               utils.EntityGetIdentifier(group->representative)) {
      group->representative = neighbour;
    }
  }
  std::set<Tag> candidates;
  for (const Group& group : groups) {
    if (const Tag edge = utils.FacesGetCommonEdge(face, group.representative)) {
      candidates.insert(edge);
    }
  }

  bool found = false;
  while (!candidates.empty()) {
    TagPair pair;
    if (candidates.size() < 2 || !FindFarestCircularEdgePair(face, candidates, pair)) {
      candidates.erase(candidates.begin());
      continue;
    }
    const Tag first = pair.first ? utils.EdgeGetOtherFace(face, pair.first) : kNullTag;
    const Tag second = pair.second ? utils.EdgeGetOtherFace(face, pair.second) : kNullTag;
    ChamferOrientationType orientation = ChamferOrientationTypeUnknown;
    const bool leans =
        first && second && ValidateChamferOrientation(face, {first, second}, orientation);
    if (first && second) record.SetOrientation(orientation);
    if (!leans) {
      candidates.erase(candidates.begin());
      continue;
    }
    candidates.erase(pair.first);
    candidates.erase(pair.second);
    record.SetUnderPair(first, second);
    if (!ChamferGetOffsets(record)) continue;
    found = true;
    if (record.IsEqualDistance()) break;
  }
  return found;
}

// ---- Orientation ----

bool ChamferFinder::ValidateChamferOrientation(Tag face, const Tags& unders,
                                               ChamferOrientationType& orientation) {
  if (!face || unders.size() < 2 || !unders[0] || !unders[1]) return false;
  const SLBUtils& utils = Utils();
  if (HaveParallelNormals(utils, unders[0], unders[1])) return false;
  if (utils.GetGeometricClass(unders[0]) == EntityClass::kCylinder &&
      utils.GetGeometricClass(unders[1]) == EntityClass::kCylinder &&
      IsEdgesCoaxial(unders[0], unders[1])) {
    return false;
  }
  Tags refused;
  if (ValidateUnderTypes(face, unders, refused) != 0) return false;
  Vec corner;
  Dir towardsFirst, towardsSecond;
  if (ChamferGetCornerDirections(face, unders, corner, towardsFirst, towardsSecond) != 0) {
    return false;
  }
  Dir normal;
  if (!FaceNormalNear(utils, face, corner, normal)) return false;
  ChamferConvexity convexity = ChamferConvexity::kUnknown;
  FindFaceConvexity(face, unders, convexity);
  switch (convexity) {
    case ChamferConvexity::kConvex:
      orientation = ChamferOrientationTypeBehind;
      return towardsFirst.Dot(normal) < 0.0;
    case ChamferConvexity::kConcave:
      orientation = ChamferOrientationTypeInFront;
      return !(towardsFirst.Dot(normal) < 0.0);
    default:
      return false;
  }
}

int ChamferFinder::ValidateUnderTypes(Tag face, const Tags& unders, Tags& refused) {
  const SLBUtils& utils = Utils();
  const EntityClass faceClass = utils.GetGeometricClass(face);
  int answer = 0;
  for (Tag under : unders) {
    const EntityClass type = utils.GetGeometricClass(under);
    const bool allowed =
        faceClass == EntityClass::kPlane ? type == EntityClass::kPlane
        : faceClass == EntityClass::kCone
            ? IsOneOf(type, {EntityClass::kPlane, EntityClass::kCylinder, EntityClass::kCone})
            : true;
    if (allowed) continue;
    refused.push_back(under);
    answer = -1;
  }
  return answer;
}

int ChamferFinder::ChamferGetCornerDirections(Tag face, const Tags& unders, Vec& corner, Dir& first,
                                              Dir& second) {
  if (unders.size() < 2) return -1;
  const SLBUtils& utils = Utils();
  SLB_interval_s interval;
  int status = 0;
  const Tag curve = CreateUndersIntersectionCurve(face, unders, interval, status);
  if (!curve) return -1;

  first = Dir::ZAxis();
  Vec start;
  const Tag firstEdge = utils.FacesGetCommonEdge(face, unders[0]);
  const bool haveStart =
      firstEdge ? utils.EdgeGetMidPoint(firstEdge, &start) : GetVertexOfLinearEdges(face, start);
  corner = Vec::Origin();
  double distance = 0.0;
  Vec nearest;
  if (haveStart && utils.GeomRangeVector(curve, start, distance, &nearest)) {
    corner = nearest;
    if (!start.IsCoincident(nearest)) first = Dir(start - nearest);
  }
  utils.EntityDelete(curve);

  const Tag secondEdge = utils.FacesGetCommonEdge(face, unders[1]);
  second = Dir::ZAxis();
  if (!secondEdge) {
    Vec vertex;
    if (GetVertexOfLinearEdges(face, vertex) && !vertex.IsCoincident(corner)) {
      second = Dir(vertex - corner);
    }
    return 0;
  }
  const Tag secondCurve = utils.EdgeGetCurve(secondEdge);
  if (secondCurve && utils.GeomRangeVector(secondCurve, corner, distance, &nearest) &&
      !IsLinearZero(distance)) {
    second = Dir(nearest - corner);
  }
  return 0;
}

void ChamferFinder::FindFaceConvexity(Tag face, const Tags& unders, ChamferConvexity& convexity) {
  convexity = ChamferConvexity::kUnknown;
  if (unders.size() < 2) return;
  ChamferConvexity first = ChamferConvexity::kUnknown, second = ChamferConvexity::kUnknown;
  GetConvexityBetweenChamferFaceAndUnder(face, unders[0], first);
  GetConvexityBetweenChamferFaceAndUnder(face, unders[1], second);
  if (first == second) convexity = first;
}

bool ChamferFinder::GetConvexityBetweenChamferFaceAndUnder(Tag face, Tag under,
                                                           ChamferConvexity& convexity) {
  const SLBUtils& utils = Utils();
  if (!utils.IsEntity(face) || !utils.IsEntity(under)) return false;
  convexity = ChamferConvexity::kUnknown;
  if (const Tag edge = utils.FacesGetCommonEdge(face, under)) {
    convexity = FromKernel(utils.EdgeGetConvexity(edge));
    return true;
  }
  Tags vertices;
  if (utils.FacesGetCommonVertices(face, under, vertices) != 1) return true;
  std::set<Tag> underEdges;
  utils.FaceInsertEdges(under, underEdges);
  Tags atVertex;
  utils.VertexGetOrientedEdges(vertices.front(), atVertex);
  std::optional<SLB_EDGE_convexity> common;
  for (Tag edge : atVertex) {
    if (!underEdges.contains(edge)) continue;
    const SLB_EDGE_convexity kernel = utils.EdgeGetConvexity(edge);
    if (common && *common != kernel) return true;
    common = kernel;
  }
  if (common) convexity = FromKernel(*common);
  return true;
}

bool ChamferFinder::GetVertexOfLinearEdges(Tag face, Vec& point) {
  const SLBUtils& utils = Utils();
  Tags lines;
  utils.FaceGetEdgesOfGeomClass(face, EntityClass::kLine, lines);
  if (lines.empty()) return false;
  Vec firstStart, firstMiddle, firstEnd, lastStart, lastMiddle, lastEnd;
  if (!utils.EdgeGetStartMidEndPoints(lines.front(), firstStart, firstMiddle, firstEnd) ||
      !utils.EdgeGetStartMidEndPoints(lines.back(), lastStart, lastMiddle, lastEnd)) {
    return false;
  }
  for (const Vec& candidate : {firstStart, firstEnd}) {
    if (candidate.IsCoincident(lastStart) || candidate.IsCoincident(lastEnd)) {
      point = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace ZELMOUNIT017
