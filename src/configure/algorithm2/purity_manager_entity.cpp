// Whether one entity is pure in itself, before its connections are looked at: the entity
// impurity test with its cache, and the entity purity test with its companions for boundaries,
// features and plates, and profile and sketch entities.
//
// The switches keep one meaning throughout:
//   includeFound          what geometric finding found, and rules that the relationship finder
//                         flagged, count against purity;
//   allowSupportedEnds    an impure relation is forgiven when its end on the entity is supported;
//   checkBoundary         the edges and vertices of a face, and the vertices of an edge, are tested
//                         too (for profile and sketch edges, also the geometric purity of the
//                         ends);
//   allowPureConnections  offset relations and identical classes that may become pure connections
//                         do not count.

#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/framework/configure_options.h"
#include "features/slotdog.h"
#include "finding/relationship_finder.h"
#include "foundation/timer.h"
#include "io/info_collector.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// Up to two connected entities are accepted at each end of a profile blend; a third makes the
// blend impure in IsProfileEntityPure.
constexpr int kMostEntitiesAtAProfileBlendEnd = 2;
// A vertex with three or more edges is rejected by this limit, so the curve tests that follow it
// in IsProfileEntityPure deal with two edges at most.
constexpr int kMostEdgesAtAPureProfileVertex = 2;

// Recognises the one combination of switches under which EntityIsImpure may use its cache. The
// cache is keyed by the entity alone, so an answer worked out for a plate or under other switches
// must neither be stored nor read there. A switch added to EntityIsImpure has to be tested here as
// well.
bool IsDefaultSwitches(Tag plate, bool allowSupportedEnds, bool checkBoundary, bool includeFound,
                       bool allowPureConnections) {
  return plate == kNullTag && !allowSupportedEnds && checkBoundary && includeFound &&
         allowPureConnections;
}

std::vector<Tag> WithoutNullTags(std::vector<Tag> tags) {
  std::erase(tags, kNullTag);
  return tags;
}

}  // namespace

// ---- The entity impurity test ----

bool PurityManager::EntityIsImpure(Tag entity, bool& impure, Tag plate, bool allowSupportedEnds,
                                   bool checkBoundary, bool includeFound,
                                   bool allowPureConnections) {
  // The return value says whether the test could be made, and impure carries its answer, so
  // callers need both. When the connected feature data cannot be added, the function returns false
  // and leaves impure false.
  const bool cached = IsDefaultSwitches(plate, allowSupportedEnds, checkBoundary, includeFound,
                                        allowPureConnections);
  if (cached) {
    // A hit restores both values, so a test that could not be made is also remembered as such
    // while its entry stays.
    const auto found = entityImpurityCache_.find(entity);
    if (found != entityImpurityCache_.end()) {
      impure = found->second.second;
      return found->second.first;
    }
  }
  impure = false;
  const bool result = [&] {
    // Feature data and the find come before the purity test because the object check walks the
    // users of the entity's references. A relation that had not been found yet would not be among
    // them.
    if (!configureManager_->AddConnectedComplexProceduralFeatureData(entity)) return false;
    configureManager_->FindEquivalenceClassesAndRelations({RefDefPair{entity}}, true);
    if (!IsPureZELMOEntity(entity, includeFound, nullptr, false, plate, allowSupportedEnds,
                           checkBoundary, allowPureConnections)) {
      impure = true;
      return true;
    }
    // For anything but a profile or sketch entity, the purity test above is the whole answer.
    if (!interaction_->IsProfileOrSketchEntity(entity)) return true;
    const SLBUtils& utils = interaction_->GetSLBUtils();
    if (utils.IsVertex(entity)) {
      std::vector<Tag> equivalents;
      // A profile vertex is pure only if its equivalents are pure too. They are tested with found
      // objects counted, whatever includeFound the caller gave.
      ProfileVertexGetEquivalentPurityEntities(entity, equivalents);
      for (const Tag equivalent : equivalents) {
        if (!IsPureZELMOEntity(equivalent, true, nullptr, false, plate, allowSupportedEnds,
                               checkBoundary, allowPureConnections)) {
          impure = true;
          break;
        }
      }
      return true;
    }
    if (!checkBoundary || !utils.IsEdge(entity)) return true;
    // The ends of a profile or sketch edge must be geometrically pure as well.
    const Timer timer;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    RelationshipFinder& finder = interaction_->GetRelationshipFinder();
    for (const Tag vertex : WithoutNullTags(vertices)) {
      ResultType ignored{};
      // impure is overwritten on each turn, so the loop has to stop at the first impure end;
      // otherwise a pure second end would clear the result of the first.
      impure = !finder.CheckGeometricPurity(
          0, RefDefPair{vertex}, configureManager_->IsInitialSeedEntity(vertex), ignored);
      if (impure) break;
    }
    interaction_->GetInfoCollector().IncrementC2GeometricFindTime(timer.GetElapsedSeconds());
    return true;
  }();
  // The nested calls from IsBoundaryPure pass checkBoundary as false and so never write here; only
  // an answer for the default switches is kept.
  if (cached) entityImpurityCache_[entity] = {result, impure};
  return result;
}

// Unlike EntityIsImpure, this folds both results into one: a test that could not be made counts as
// not pure. Found objects are left out, while offset relations and identical classes count against
// the entity. The && matters, as impure is read only after the call has set it.
bool PurityManager::IsEntityPureForPlate(Tag entity, Tag plate) {
  bool impure = false;
  return EntityIsImpure(entity, impure, plate, false, true, false, false) && !impure;
}

// The vertex is passed as the ignored object because it can itself be a user of its point's
// reference and would then be judged as something that holds the point.
bool PurityManager::IsVirtualVertexPure(VirtualVertex* vertex) {
  return IsPureZELMOEntity(vertex->GetVirtualPointEntityTag(), true, vertex, true, kNullTag, false,
                           false, true);
}

// ---- The entity purity test ----

bool PurityManager::IsPureZELMOEntity(Tag entity, bool includeFound, Object* ignoredObject,
                                      bool checkDependentBlends, Tag plate, bool allowSupportedEnds,
                                      bool checkBoundary, bool allowPureConnections) {
  if (entity == kNullTag) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const EntityClass geometricClass = utils.GetGeometricClass(entity);
  // These two curve classes are accepted before the seed and scaling tests, so even one listed in
  // impureSeeds_ comes out pure.
  if (geometricClass == EntityClass::kIntersectionCurve ||
      geometricClass == EntityClass::kSurfaceParameterCurve) {
    return true;
  }

  const RefDefPair pair{entity};
  // Being an impure seed, additionally selected or effectively scaled settles the answer before
  // any reference is looked at.
  bool pure = !impureSeeds_.contains(entity);
  if (pure && (configureManager_->IsAdditionallySelectedRefDefPair(pair) ||
               configureManager_->IsEffectivelyScaledRefDefPair(pair))) {
    pure = false;
  }
  const bool reblend = configureManager_->IsReblend(entity);
  if (pure && reblend) {
    const ConfigureOptions* options = interaction_->GetConfigureOptions();
    // A reblend is impure when its radius change control says so, when blends tip about an axis,
    // or when it lies beside a stretchable cylinder. The options may be null, and then the tipping
    // type does not count.
    pure = !configureManager_->IsImpureDueToBlendRadiusChangeControl(entity) &&
           !(options && options->GetBlendTippingPositionType() == BlendTippingPositionTypeAxis) &&
           !configureManager_->IsNeighbourOfStretchableCylinder(entity);
  }
  if (pure && configureManager_->IsVertexUsedInCylinderHeightConstruction(entity)) pure = false;
  if (!pure) return false;

  TaggedSet<Object> ignored;
  if (ignoredObject) ignored.insert(ignoredObject);
  // A reblend gets the supported-end allowance here even if the caller did not ask for it. The
  // boundary test further down still receives the caller's own value.
  if (!IsPureZELMOEntityObjectCheck(entity, includeFound, &ignored, allowSupportedEnds || reblend,
                                    allowPureConnections, 0)) {
    return false;
  }
  if (!IsFeatureAndPlatePure(entity, plate)) return false;

  if (checkDependentBlends && utils.IsFace(entity)) {
    std::vector<Tag> blends;
    if (interaction_->EntityGetDependentBlends(entity, blends)) {
      for (const Tag blend : blends) {
        // Only blends with an analytic surface can make the face impure. The call passes
        // checkDependentBlends as false, so blends of blends are not followed and the recursion
        // ends after one level.
        if (utils.HasAnalyticSurface(blend) &&
            !IsPureZELMOEntity(blend, includeFound, nullptr, false, plate, false, false, true)) {
          return false;
        }
      }
    }
  }
  const bool profileOrSketch = interaction_->IsProfileOrSketchEntity(entity);
  // The boundary of a reblend is tested only when the reblend is a profile or sketch entity; for
  // other reblends the edges and vertices are left out.
  if (checkBoundary && (!reblend || profileOrSketch) &&
      !IsBoundaryPure(entity, includeFound, allowSupportedEnds)) {
    return false;
  }
  if (utils.IsVertex(entity) && utils.VertexGetLaminarEdges(entity, nullptr)) {
    // pure is still true at this point, so assigning it loses no earlier failure. The tests after
    // this one run only while it stays true.
    pure = !configureManager_->HasSingleSupportTippingCondition(entity);
  }
  if (pure && profileOrSketch) pure = IsProfileEntityPure(entity);
  if (pure) {
    std::vector<Slotdog> slotdogs;
    if (interaction_->FaceFindSlotdogs(entity, slotdogs) > 0) pure = false;
  }
  return pure;
}

// Tests the parts of a face or edge through EntityIsImpure, which also runs the find for each
// part. An edge that is a section entity, a vertex or any other kind of entity yields no parts
// here and so passes.
bool PurityManager::IsBoundaryPure(Tag entity, bool includeFound, bool allowSupportedEnds) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::vector<Tag> boundary;
  const bool face = utils.IsFace(entity);
  const bool edge = !face && utils.IsEdge(entity);
  if (face) {
    utils.FaceGetEdgesAndVertices(entity, boundary);
  } else if (edge && !interaction_->IsASectionEntity(entity)) {
    utils.GetEdgeVertices(entity, boundary);
  }
  const auto scaledOrSeed = [this](Tag tag) {
    return configureManager_->IsSeedOrEffectivelyScaledRefDefPair(RefDefPair{tag});
  };
  // When the face or edge is itself a seed or scaled, its parts that are seeds or scaled too are
  // passed over. For a seed face with four edges of which one is a seed, the other three edges are
  // still tested. If the face is neither, no part is skipped.
  const bool skip = (face || edge) && scaledOrSeed(entity);
  for (const Tag part : WithoutNullTags(std::move(boundary))) {
    if (skip && scaledOrSeed(part)) continue;
    bool impure = false;
    // checkBoundary is false, so an edge of a face does not go on to test its own vertices; those
    // are already in the face's list. The plate can be null because the plate test returns at once
    // for anything but a face.
    EntityIsImpure(part, impure, kNullTag, allowSupportedEnds, false, includeFound, true);
    if (impure) return false;
  }
  return true;
}

// Works on faces only; every other entity passes. The plate argument names the one plate that the
// face may belong to without being held by it, and a null plate excuses none.
bool PurityManager::IsFeatureAndPlatePure(Tag entity, Tag plate) {
  if (!interaction_->GetSLBUtils().IsFace(entity)) return true;
  const int version = interaction_->GetVersion();

  // A rigid feature lets the face follow only as an occurrence of a rigid pattern.
  if (const Tag rigid = interaction_->TopolGetRigidFeature(entity); rigid != kNullTag) {
    Pattern* pattern = configureManager_->GetPatternOfImpliedNCSRPF(rigid);
    // The pattern must be supported for sparse solving and have rigid occurrences, and the rigid
    // feature must have no coordinate system of its own, either found by the interaction or stored
    // as an attribute.
    const bool patterned = pattern && interaction_->IsStructureSupportedForSparseSolving(pattern) &&
                           pattern->GetRigidOccurrences();
    if (!patterned || interaction_->FindCoordinateSystem(rigid) ||
        CoordinateSystem::FindAttribute(interaction_, rigid) != kNullTag) {
      return false;
    }
  }

  std::vector<Tag> features;
  interaction_->EntityGetDependentFeatures(entity, features);
  for (const Tag feature : features) {
    const GYX_feat_type type = ToolkitFeatAskType(version, feature);
    // A dependent rigid feature always makes the face impure; the pattern exception above applies
    // only to the feature the face belongs to.
    if (type == GYX_feat_rigid_c) return false;
    if (type != GYX_feat_complex_c) continue;
    std::vector<Tag> plates;
    ToolkitPlateGroupQuery(version, feature, entity,
                           interaction_->GetFeatureMultipleBodyParameters(entity), plates);
    for (const Tag groupPlate : plates) {
      // One plate of the group without a non-variational complex feature is enough to make the
      // face impure.
      if (!interaction_->TopolHasNonVariationalComplexFeature(groupPlate)) return false;
    }
  }

  const Tag facePlate = interaction_->FaceGetPlate(entity);
  // A face passes if it has no plate, lies on the plate asked about, or is a corner thickness face
  // without an associated non-variational complex feature. For example, with plate null an
  // ordinary layer face of a plate is rejected here and never reaches the joint test below.
  if (facePlate != kNullTag && facePlate != plate &&
      !(interaction_->IsCornerThicknessFace(entity) &&
        !interaction_->TopolHasAssociatedNonVariationalComplexFeature(entity))) {
    return false;
  }
  if (interaction_->FaceIsLayerFace(entity)) {
    const PlateConstruction* construction = interaction_->FindPlateConstruction(facePlate);
    // Even on the plate asked about, a layer face is impure if the plate's construction has heal
    // planes or one of its joints has a bend construction.
    if (construction && !construction->GetHealPlanes().empty()) return false;
    std::vector<Tag> joints;
    ToolkitPlateAskJoints(version, facePlate, &joints);
    for (const Tag joint : joints) {
      if (interaction_->FindBendConstruction(joint)) return false;
    }
  }
  return true;
}

// Edges, vertices and points each have their own rules; any other profile entity passes.
bool PurityManager::IsProfileEntityPure(Tag entity) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (utils.IsEdge(entity)) {
    std::vector<Tag> unders;
    if (!configureManager_->IsReblend(entity, nullptr, &unders)) {
      // An edge that is not a blend is pure unless it belongs to an offset group.
      return !utils.GetOffsetGroupEntities(entity, nullptr);
    }
    // A profile blend keeps its radius only where its unders still meet, and where its ends join
    // nothing more than its neighbours.
    Vec start, middle, end, intersection;
    // The order of these conditions matters: unders[0] and unders[1] exist only after the size
    // test, and middle must be filled before it is handed to the intersection.
    if (unders.size() < 2 || !utils.EdgeGetStartMidEndPoints(entity, start, middle, end) ||
        !VirtualVertexFoundation::s_computeEdgeEdgeVirtualIntersection(unders[0], unders[1], middle,
                                                                       intersection)) {
      return false;
    }
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(entity, vertices);
    ProfileModelUtils& profiles = interaction_->GetProfileModelUtils();
    for (const Tag vertex : vertices) {
      std::vector<Tag> connected;
      if (profiles.ProfileEntityGetConnectedEntities(vertex, connected) >
          kMostEntitiesAtAProfileBlendEnd) {
        return false;
      }
    }
    return true;
  }
  if (utils.IsVertex(entity)) {
    // A sketch vertex must have a single edge, a stricter limit than the two edges allowed below
    // for other profile vertices.
    if (interaction_->IsSketchEntity(entity) && !utils.VertexGetSingleEdge(entity)) return false;
    if (interaction_->EntityIsInALoop(entity) ||
        configureManager_->ProfileVertexUsedInHeightConstruction(entity) ||
        VertexHasLengthRelation(entity)) {
      return false;
    }
    std::vector<Tag> edges;
    if (utils.VertexGetOrientedEdges(entity, edges) > kMostEdgesAtAPureProfileVertex) return false;
    OperationsManager* operations = configureManager_->GetOperationsManager();
    for (const Tag edge : edges) {
      const EntityClass curveClass = utils.GetGeometricClass(edge);
      if (curveClass == EntityClass::kOffsetCurve) return false;
      if (curveClass != EntityClass::kConic && curveClass != EntityClass::kBCurve) continue;
      // Edges that seed an operation of this type are exempt from the on-curve rule, but not from
      // the offset curve rule above.
      if (operations && operations->IsSeedOfOperationType10(edge)) continue;
      const bool onCurve = utils.VertexIsOnCurve(entity, utils.EdgeGetCurve(edge));
      // With two edges, a conic or B-curve edge is accepted only if the vertex lies off its curve
      // and the other edge is a blend. With one edge, lying off the curve is enough. Lines and
      // other classes have already been skipped.
      if (edges.size() == 2) {
        const Tag other = edges[0] == edge ? edges[1] : edges[0];
        if (onCurve || !interaction_->EntityIsBlend(other)) return false;
      } else if (onCurve) {
        return false;
      }
    }
    return !configureManager_->GetVertexPatternCache().IsMasterInASparseVertexPattern(entity);
  }
  if (utils.GetEntityClass(entity) == EntityClass::kPoint) {
    Reference* reference = interaction_->FindInReferenceMap(entity);
    if (!reference) return true;
    std::vector<VirtualVertex*> vertices;
    reference->GetVirtualVertices(vertices);
    // A point is impure only when its reference has exactly one virtual vertex and that vertex is
    // used in a height construction. None, two or more virtual vertices leave it pure.
    return vertices.size() != 1 ||
           !configureManager_->ProfileVirtualVertexIsUsedInHeightConstruction(vertices.front());
  }
  return true;
}

// Looks for length relations on the edges that meet at the vertex, not on the vertex itself. An
// edge without a reference has none.
bool PurityManager::VertexHasLengthRelation(Tag vertex) {
  std::vector<Tag> edges;
  interaction_->GetSLBUtils().VertexGetOrientedEdges(vertex, edges);
  for (const Tag edge : edges) {
    const Reference* reference = interaction_->FindInReferenceMap(edge);
    std::vector<Relation*> relations;
    if (reference && reference->GetRelationsOfType(RelationTypeLength, relations) > 0) return true;
  }
  return false;
}

}  // namespace ZELMOUNIT017
