// Faces that meet tangentially along an edge. After a level's acceptance, each accepted tangent
// between adjacent faces is followed one face further: a single further tangent neighbour of the
// right geometry is accepted too and fixed, so the chain cannot slide; none puts a fixed virtual
// vertex at the pivot of the tangent edge.

#include "configure/algorithm1/configure_manager.h"
#include "configure/framework/configure_options.h"
#include "finding/found_relation_data.h"
#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAbortedAt(CodePosition position) {
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(position, abort);
  return abort;
}

bool IsAxialClass(EntityClass surface) {
  return surface == EntityClass::kCylinder || surface == EntityClass::kCone;
}

// Geometry that a fixed virtual vertex can stand on.
bool IsPivotEntityClass(EntityClass geometry) {
  return (geometry >= EntityClass::kPlane && geometry <= EntityClass::kTorus) ||
         geometry == EntityClass::kLine || geometry == EntityClass::kCircle;
}

bool IsChamferOrInChamferCluster(RelationFinderInfo& info, Tag face) {
  return info.IsChamfer(face) || info.ClusterHasChamfer(face);
}

// Whether the far face's geometry continues the chain from `next` through `pivot`: planes on
// both sides, or an axial pivot between a plane and an axial face along its axis, or axial faces
// on both sides with parallel axes.
bool ContinuesChain(const SLBUtils& kernel, Tag next, Tag pivot, Tag far) {
  const EntityClass nextClass = kernel.GetGeometricClass(next);
  const EntityClass pivotClass = kernel.GetGeometricClass(pivot);
  const EntityClass farClass = kernel.GetGeometricClass(far);
  if (farClass == EntityClass::kPlane && nextClass == EntityClass::kPlane) return true;
  if ((farClass == EntityClass::kPlane && IsAxialClass(nextClass)) ||
      (nextClass == EntityClass::kPlane && IsAxialClass(farClass))) {
    if (!IsAxialClass(pivotClass)) return false;
    return farClass == EntityClass::kPlane ? RelationFinder::AreDirectionsParallel(next, pivot)
                                           : RelationFinder::AreDirectionsParallel(pivot, far);
  }
  return IsAxialClass(farClass) && IsAxialClass(nextClass) &&
         RelationFinder::AreDirectionsParallel(next, far);
}

}  // namespace

ResultType RelationFinder::FindTangentAtEdgeRelations(RelationFinderInfo& info,
                                                      FoundRelationDataArray& found) {
  // The pairs are followed without instances, and never through the fixed pairs.
  RelationFinderInfo subFind(interaction_, nullptr);
  RefDefPairSet fixed;
  info.GetFixedRefDefPairs(fixed);
  subFind.GetEnvironmentInput().AddEntitiesWithoutInstance(info.GetEnvironmentInput(), {});
  subFind.GetThirdInput().AddEntitiesWithoutInstance(info.GetThirdInput(), fixed);
  subFind.GetFindRelationsOptions() = info.GetFindRelationsOptions();
  subFind.SetLevel(info.GetLevel());

  ResultType result = ResultTypeOk;
  for (int position = 0; position < found.GetSize() && result == ResultTypeOk; ++position) {
    if (IsAbortedAt(CodePositionTangentRelation)) return ResultTypeAborted;
    // A copy: the pair's handling may append to the array.
    const FoundRelationData record = found.GetAt(position);
    if (!record.IsTangentBetweenAdjacentFaces() || !record.IsAccepted() ||
        info.HasRelaxedEquivalentRelation(record)) {
      continue;
    }
    const Tag from = record.GetFromEntity();
    const Tag to = record.GetToEntity();
    if (!info.GetConfigureManager() && IsPlaneAlongOrthoLockAxis(to)) continue;
    if (info.IsFixed(from, record.GetFromInstance()) || info.IsFixed(to, record.GetToInstance()) ||
        interaction_->TopolHasRigidFeature(to)) {
      continue;
    }
    result = FindTangentAtEdgeForFacePair(from, to, found, subFind, info);
  }
  return result;
}

ResultType RelationFinder::FindTangentAtEdgeForFacePair(Tag a, Tag b, FoundRelationDataArray& found,
                                                        RelationFinderInfo& subFind,
                                                        RelationFinderInfo& info) {
  FoundRelationDataArray candidates(interaction_);
  Tag next = a;
  if (info.GetConfigureManager() && info.IsMarkedEntity(a)) {
    // A face fixed at an earlier level: its one tangent neighbour there stands before it.
    FoundRelationDataArray taken(interaction_);
    info.GetFoundRelationDataArray().AddTangentRelationsOfAdjacentFaces(a, kNullTag, taken);
    if (taken.GetSize() == 1) {
      candidates.Add(FoundRelationData(interaction_, info.GetLevel(), RelationTypeTangent, nullptr,
                                       a, nullptr, b, nullptr, kNullTag),
                     true);
      const FoundRelationData neighbour = taken.GetAt(0);
      next = neighbour.GetFromEntity() != a ? neighbour.GetFromEntity() : neighbour.GetToEntity();
    }
  } else {
    found.AddTangentRelationsOfAdjacentFaces(b, a, candidates);
    info.GetFoundRelationDataArray().AddTangentRelationsOfAdjacentFaces(b, a, candidates);
    if (candidates.GetSize() >= 2) return ResultTypeOk;
    if (SetTangentAtEdgeFindOptions(info.GetLevel())) {
      subFind.GetVaryInput().ClearData();
      subFind.GetVaryInput().AddEntity(nullptr, b);
      if (FindFromVary(subFind, candidates) != ResultTypeOk) return ResultTypeOk;
    }
  }

  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const auto coincide = [&](Tag first, Tag second) {
    return kernel.GeomIsCoincidentTags(kernel.GetGeometry(first), kernel.GetGeometry(second));
  };
  FoundRelationDataArray chain(interaction_);
  for (int position = 0; position < candidates.GetSize(); ++position) {
    const FoundRelationData candidate = candidates.GetAt(position);
    if (!candidate.IsTangentBetweenAdjacentFaces()) continue;
    if (!candidate.IsAccepted() && ShouldDeferBlendRelation(candidate, info)) continue;
    const Tag far = candidate.GetToEntity();
    if (IsChamferOrInChamferCluster(info, far) || coincide(far, next)) continue;
    bool repeats = false;
    for (int link = 0; link < chain.GetSize() && !repeats; ++link) {
      repeats = coincide(far, chain.GetAt(link).GetToEntity());
    }
    if (repeats) continue;
    if (candidate.IsBetweenRigidEntities(info)) return ResultTypeOk;
    chain.Add(candidate, true);
  }

  if (chain.GetSize() == 0) {
    const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
    if (options && options->GetCreateRelations()) {
      return CreatePivotVirtualVertex(next, b, found, info);
    }
    return ResultTypeOk;
  }
  if (chain.GetSize() > 1) return ResultTypeOk;

  FoundRelationData link = chain.GetAt(0);
  const Tag far = link.GetToEntity();
  if (!ContinuesChain(kernel, next, b, far)) return ResultTypeOk;
  if (info.HasRelaxedEquivalentRelation(link) ||
      !info.GetClusterData().IsWantedRelation(link, nullptr, true, true, true, true)) {
    return ResultTypeOk;
  }
  int position = 0;
  FoundRelationData* standing = nullptr;
  if (found.Find(link, position)) {
    standing = &found.GetRecord(position);
  } else if (info.GetFoundRelationDataArray().Find(link, position)) {
    standing = &info.GetFoundRelationDataArray().GetRecord(position);
  }
  FoundRelationData& target = standing ? *standing : link;
  if (!target.Accept(true, true)) return ResultTypeOk;
  if (!standing) found.Add(link, true);
  FixEntity(far, found, info);
  return ResultTypeOk;
}

bool RelationFinder::FixEntity(Tag entity, FoundRelationDataArray& found,
                               RelationFinderInfo& info) {
  if (info.IsFixed(entity)) return false;
  std::vector<Tag> cluster;
  info.GetClusterData().GetClusterFaces(entity, cluster);
  if (info.GetConfigureManager()) {
    // Configure fixes it through its own records, after the level.
    info.AddNewlyMarkedEntity(entity);
    return false;
  }
  FoundRelationData record(interaction_, info.GetLevel(), RelationTypeFixed, nullptr, entity,
                           nullptr, kNullTag, nullptr, kNullTag);
  if (!record.Accept(true, true)) return false;
  found.Add(record, true);
  info.AddFixed(entity);
  for (Tag face : cluster) info.AddFixed(face);
  return true;
}

ResultType RelationFinder::CreatePivotVirtualVertex(Tag a, Tag b, FoundRelationDataArray& found,
                                                    RelationFinderInfo& info) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const Tag edge = kernel.FacesGetCommonEdge(a, b);
  std::vector<PivotVertexData> pivots;
  const bool foundPivot = VirtualVertexFoundation::s_findPivotPoints(interaction_, edge, b, pivots);
  if (IsAbortedAt(CodePositionPivotPoints)) return ResultTypeAborted;
  if (!foundPivot || pivots.empty()) return ResultTypeOk;

  const PivotVertexData& pivot = pivots.front();
  Tag vertex = pivot.vertex;
  if (pivot.isVirtual) {
    std::vector<Reference*> references;
    for (Tag entity : pivot.adjacentEntities) {
      if (Reference* reference = Reference::Create(interaction_, entity)) {
        references.push_back(reference);
      }
    }
    const std::vector<ReferenceBase*> bases(references.begin(), references.end());
    VirtualVertex* virtualVertex = interaction_->FindExistingVirtualVertex(bases);
    if (!virtualVertex) {
      ResultType result = ResultTypeOk;
      virtualVertex = VirtualVertex::Create(interaction_, references, pivot.position, result);
      if (virtualVertex) Modify().createdVirtualVertices.insert(virtualVertex);
    }
    vertex = kNullTag;
    if (virtualVertex) {
      vertex = virtualVertex->GetVirtualPointEntityTag();
      Modify().foundVirtualVertices.insert(virtualVertex);
    }
  }
  const bool standsOnKnownGeometry = !pivot.adjacentEntities.empty() &&
                                     std::ranges::all_of(pivot.adjacentEntities, [&](Tag entity) {
                                       return IsPivotEntityClass(kernel.GetGeometricClass(entity));
                                     });
  if (vertex != kNullTag && standsOnKnownGeometry) FixEntity(vertex, found, info);
  return ResultTypeOk;
}

bool RelationFinder::AreDirectionsParallel(Tag first, Tag second) {
  const SLBUtils kernel;
  Dir firstDirection;
  Dir secondDirection;
  GeometryQuery query;
  query.direction = &firstDirection;
  kernel.GetGeometryData(first, query);
  query.direction = &secondDirection;
  kernel.GetGeometryData(second, query);
  return firstDirection.IsParallel(secondDirection);
}

bool RelationFinder::IsPlaneAlongOrthoLockAxis(Tag face) const {
  const ConfigureOptions* options = interaction_->GetConfigureOptions();
  if (!options || options->GetOrthoLockingMode() == OrthoLockingModeOff) return false;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Dir normal;
  GeometryQuery query;
  query.direction = &normal;
  if (kernel.GetGeometryData(face, query) != EntityClass::kPlane) return false;

  std::vector<Dir> directions;
  if (options->GetOrthoLockingMode() == OrthoLockingModeLocalXYZ) {
    directions = {Dir::ZAxis(), Dir::XAxis(), Dir::YAxis()};
  } else if (options->GetOrthoLockingMode() == OrthoLockingModePrinciplePlanes) {
    const ZELMOBody body = interaction_->EntityGetParentBody(face);
    for (const Reference* reference : options->GetPrinciplePlanes()) {
      if (reference->GetInstance() ||
          interaction_->EntityGetParentBody(reference->GetEntityTag()) != body) {
        continue;
      }
      Dir planeNormal;
      GeometryQuery planeQuery;
      planeQuery.direction = &planeNormal;
      if (kernel.GetGeometryData(reference->GetEntityTag(), planeQuery) == EntityClass::kPlane) {
        directions.push_back(planeNormal);
      }
    }
  }
  return std::ranges::any_of(directions, [&](const Dir& axis) { return normal.IsParallel(axis); });
}

}  // namespace ZELMOUNIT017
